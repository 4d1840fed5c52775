/*
 * Builds the miniature room that the interpreter tests play in, and drives it. The content helpers
 * assemble a clip library as JSON, the script tables are read from disk, and the Room constructor
 * turns both into a live stage with a fake host and a runner. Tests then bind a spot, open its
 * view and click or drop, with frame passes in between so that scripts can run. Clip names and
 * labels in the content have to agree with the names the tables use.
 */
#include "tests/interpreter/fixture.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "support/clip_probe.h"

namespace escape::test {
namespace {

// A child placed on a timeline; first and last are inclusive frame numbers, counted from 1.
struct Kid {
  std::string name, symbol;
  int first = 1, last = 1;
};

// A clip whose labels a1..aN sit on frames 1..N.
Json chain(int labels, const std::vector<Kid>& kids = {}) {
  Json s = {{"frames", labels}, {"labels", Json::object()}, {"children", Json::array()}};
  for (int k = 1; k <= labels; ++k) s["labels"]["a" + std::to_string(k)] = k;
  s["draw"] = Json::array(
      {{{"shape", "rect"}, {"x", 0}, {"y", 0}, {"w", 10}, {"h", 10}, {"fill", "#888888"}}});
  for (const Kid& k : kids)
    s["children"].push_back(
        {{"name", k.name}, {"symbol", k.symbol}, {"frames", {k.first, k.last}}});
  return s;
}

// A zoom spot: closed on frame 1 (scene-view clip), open on frame 2 (view clip).
Json spotSymbol(int n, bool sceneView = true) {
  std::string s = std::to_string(n);
  // The two clips never share a frame, so opening or closing the spot creates the other one anew
  // and its script must rebuild it from the flags.
  std::vector<Kid> kids{{"m" + s + "_1", "V" + s, 2, 2}};
  if (sceneView) kids.push_back({"m" + s + "_2", "SV" + s, 1, 1});
  return chain(2, kids);
}

// Clips c1..c<count> that exist on one frame only: buttons("Wheel", 3, 2) gives c1, c2 and c3 on
// frame 2, and leaving that frame resets them.
std::vector<Kid> buttons(const std::string& symbol, int count, int frame) {
  std::vector<Kid> out;
  for (int k = 1; k <= count; ++k) out.push_back({"c" + std::to_string(k), symbol, frame, frame});
  return out;
}

std::vector<Kid> plus(std::vector<Kid> a, const std::vector<Kid>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

Json testContent() {
  Json sym = Json::object();
  sym["Pic"] = chain(1);
  sym["Wheel"] = chain(11);
  sym["Button"] = chain(2);

  sym["SV2"] = chain(2);
  sym["V2"] = chain(3, {{"hitMc", "Pic", 1, 3}});
  // Spot 5 has no scene-view clip: its picture sits on the spot itself, so it is built by hand and
  // left out of the spotSymbol loop below.
  sym["Spot5"] = chain(2, {{"obj9_0", "Pic", 1, 1}, {"m5_1", "V5", 2, 2}});
  sym["V5"] = chain(1, {{"obj9_0", "Pic", 1, 1}});
  sym["SV9"] = chain(2, {{"door", "Door", 2, 2}});
  sym["Door"] = chain(3, {{"obj19_0", "Pic", 3, 3}});
  sym["V9"] = chain(3);
  // Rewards exist only on the last state: here obj23_0 appears on frame 5 of the scene view and on
  // frame 9 of the view.
  sym["SV11"] = chain(5, {{"obj23_0", "Pic", 5, 5}});
  sym["V11"] =
      chain(9, {{"clickmc", "Pic", 1, 9}, {"hitMc", "Pic", 1, 9}, {"obj23_0", "Pic", 9, 9}});
  sym["SV12"] = chain(2, {{"obj14_0", "Pic", 2, 2}, {"obj19_0", "Pic", 2, 2}});
  sym["V12"] =
      chain(4, plus({{"clickmc", "Pic", 1, 1}, {"obj14_0", "Pic", 4, 4}, {"obj19_0", "Pic", 4, 4}},
                    buttons("Wheel", 3, 2)));
  sym["SV15"] = chain(2);
  sym["V15"] = chain(1);
  sym["SV16"] = chain(2);
  sym["V16"] = chain(4, plus({{"clickmc", "Pic", 1, 1}}, buttons("Wheel", 2, 2)));
  sym["SV17"] = chain(2, {{"obj4_0", "Pic", 2, 2}});
  sym["V17"] =
      chain(4, plus({{"clickmc", "Pic", 1, 1}, {"obj4_0", "Pic", 4, 4}}, buttons("Button", 3, 2)));
  sym["SV25"] = chain(2);
  sym["V25"] = chain(2, {{"obj3_0", "Pic", 1, 1}});
  sym["SV27"] = chain(2);
  sym["V27"] =
      chain(4, plus({{"clickmc", "Pic", 1, 1}, {"Tree", "Pic", 2, 2}}, buttons("Button", 2, 2)));
  sym["SV30"] = chain(2);
  sym["V30"] = chain(3, {{"obj11_0", "Pic", 3, 3}});
  sym["SV36"] = chain(2);
  sym["V36"] = chain(4, plus({{"clickmc", "Pic", 1, 1}}, buttons("Button", 3, 2)));
  for (int n : {2, 9, 11, 12, 15, 16, 17, 25, 27, 30, 36})
    sym["Spot" + std::to_string(n)] = spotSymbol(n);
  sym["Event8"] = chain(6);
  sym["Target19"] = chain(3, {{"hitMc", "Pic", 1, 3}});
  sym["Event98"] = chain(3);
  sym["Spare"] = chain(2);

  std::vector<Kid> spots;
  for (int n : {2, 5, 9, 11, 12, 15, 16, 17, 25, 27, 30, 36})
    spots.push_back({"m" + std::to_string(n), "Spot" + std::to_string(n), 1, 1});
  spots.push_back({"m8", "Event8", 1, 1});
  spots.push_back({"m19", "Target19", 1, 1});
  spots.push_back({"m98", "Event98", 1, 1});
  spots.push_back({"m99", "Spare", 1, 1});
  sym["Scene"] = chain(1, spots);

  sym["In1"] =
      chain(5, {{"clickmc", "Pic", 1, 1}, {"hitMc", "Pic", 1, 5}, {"obj8_0", "Pic", 5, 5}});
  // Moving to "empty" removes in_1, so a return to "a1" yields a fresh close-up that has to be
  // bound again.
  sym["Window"] = {
      {"frames", 2},
      {"labels", {{"a1", 1}, {"empty", 2}}},
      {"children", Json::array({{{"name", "in_1"}, {"symbol", "In1"}, {"frames", {1, 1}}}})}};
  sym["Ins"] = chain(4);
  sym["Nmc"] = chain(2, {{"ins", "Ins", 2, 2}});
  Json levelKids = Json::array();
  for (const char* k : {"RightBtn", "LeftBtn"})
    levelKids.push_back({{"name", k}, {"symbol", "Pic"}, {"frames", {1, 4}}});
  levelKids.push_back({{"name", "IN_WIN_PAN"}, {"symbol", "Window"}, {"frames", {1, 4}}});
  // The scene lives on frame 2 alone, so moving the level to another label takes it down.
  levelKids.push_back({{"name", "Clip1"}, {"symbol", "Scene"}, {"frames", {2, 2}}});
  sym["Level"] = {{"frames", 4},
                  {"labels", {{"PLAYPAGE", 1}, {"a1", 2}, {"a2", 3}, {"FinalPage", 4}}},
                  {"children", levelKids}};
  sym["Root"] = chain(1, {{"level", "Level", 1, 1}, {"nMc", "Nmc", 1, 1}});
  return {{"frameRate", 10}, {"root", "Root"}, {"symbols", sym}};
}

// The "scripts" section of the tiny room's level file (see fixture.h).
Json testScripts() {
  std::ifstream in(ESCAPE_ROOM_SCRIPTS);
  if (!in) throw std::runtime_error("cannot read " + std::string(ESCAPE_ROOM_SCRIPTS));
  return Json::parse(in);
}

Room::Room() {
  Library_loadText(lib, testContent().dump(), "room.json");
  Library_validate(lib);
  stage = std::make_unique<Stage>(lib);
  root = stage->createRoot();
  level = root->child("level");
  // Clip1 does not exist before the level stands on "a1", so this must precede the lookup below.
  level->stopAt("a1");
  scene = level->child("Clip1");
  shell = std::make_unique<ScriptShell>(*stage, root);
  host = std::make_unique<FakeHost>(*stage, level, *shell);
  runner = ScriptRunner_create(testScripts(), "room.json", *host);
  Interpreter_setTrace(*runner, [this](const std::string& name) { trace.push_back(name); });
}

Room::~Room() {
  // Callbacks wrapped by the host's guard share this flag and return at once when it is false, so
  // none still pending can touch the host during teardown.
  host->release();
}

void Room::bind(int n) {
  runner->bindSpot(n, spot(n));
  stage->advanceOneFrame();
}

void Room::open(int n) {
  host->openSpot(spot(n));
  stage->advanceOneFrame();
}

void Room::click(const ClipPtr& c) {
  ASSERT_TRUE(c);
  // A locked room swallows the click without failing the test.
  if (host->locked) return;
  ClipProbe::dispatch(*c, {PointerKind::Click, c.get(), c.get(), 0, 0});
}

// The flag is set before the clip moves, so the rows that run next already see it. A view resting
// on "a3" plays from frame 4, and the next pass brings it to "a5", where its script frees the
// lock.
void Room::drop(const ClipPtr& target, int flag) {
  host->setHitFlag(flag);
  host->DisabledFunc();
  target->playFrom(target->currentFrame() + 1);
}

void Room::frames(int count) {
  for (int i = 0; i < count; ++i) stage->advanceOneFrame();
}

bool Room::armed(const ClipPtr& c, const std::string& key) const {
  return c && c->handCursor() && c->hasListener(PointerKind::Click, key);
}

bool Room::traced(const std::string& name) const {
  return std::find(trace.begin(), trace.end(), name) != trace.end();
}

}  // namespace escape::test
