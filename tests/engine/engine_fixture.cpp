/*
 * Sets up a small test level on a headless stage and drives it through pointer presses and frame
 * steps. The content is a five-screen root built from text, with the level clip inside its "a5"
 * screen, plus a room read from disk. An in-memory store stands in for saved records and can be
 * told to fail. Creating an engine moves the stage to "a5", finds the level clip there and hands
 * it over with the tables and scripts, so path lookups need that step first.
 */
#include "tests/engine/engine_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/level_tables.h"

namespace escape::test {

namespace {
const std::string kTestLevel = std::string(ESCAPE_SOURCE_DIR) + "/tests/engine/testlevel";

// A root of five screens whose "a5" holds the level clip, as the shell's game screen does.
constexpr const char* kRoot = R"({
  "root": "TestRoot",
  "symbols": {
    "TestRoot": {"frames": 5, "labels": {"a1": 1, "a2": 2, "a3": 3, "a4": 4, "a5": 5},
                 "children": [{"name": "StartGameMc", "symbol": "TestHolder", "frames": 5}]},
    "TestHolder": {"frames": 1, "labels": {"a1": 1},
                   "children": [{"name": "MainGameMc1", "symbol": "Level1"}]}
  }
})";
}  // namespace

// Each store operation calls this first, so a failing store throws before its data or counters
// change.
void MemoryStore::mayFail() const {
  if (failing) throw std::runtime_error("disk I/O error");
}

// Unreadable entries count here but are absent from `all`: with 3 readable and 2 unreadable, size
// is 5 and `all` returns 3.
int MemoryStore::size() {
  mayFail();
  return static_cast<int>(data.size()) + unreadable;
}

std::map<std::string, Json> MemoryStore::all() {
  mayFail();
  return data;
}

std::optional<Json> MemoryStore::get(const std::string& key) {
  mayFail();
  auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  return it->second;
}

// Replaces the whole record rather than merging, so keys missing from `record` are gone
// afterwards.
void MemoryStore::writeRecord(const std::map<std::string, Json>& record) {
  mayFail();
  data = record;
  unreadable = 0;
  ++writes;
}

void MemoryStore::clear() {
  mayFail();
  data.clear();
  unreadable = 0;
}

Json TestLevel_file() {
  return LevelFile_read(kTestLevel + "/testlevel.json");
}

std::unique_ptr<Library> TestLevel_library() {
  auto lib = std::make_unique<Library>();
  Library_loadText(*lib, kRoot, "test-root.json");
  Library_loadFile(*lib, kTestLevel + "/content/testroom.json");
  Library_validate(*lib);
  return lib;
}

EngineTest::EngineTest()
    : library(TestLevel_library()),
      stage(std::make_unique<Stage>(*library)),
      platform(services.platform(stores)) {
  shell = std::make_unique<FakeShell>(*stage, platform);
  shell->flags().LEVEL_NUM = 1;
  stage->createRoot();
}

// The engine goes before the stage, since it was built on a clip of that stage.
EngineTest::~EngineTest() {
  engine_.reset();
  stage.reset();
}

void EngineTest::create(const Json& file) {
  engine_.reset();
  stage->root()->stopAt("a4");
  stage->root()->stopAt("a5");
  stage->root()->setChildrenPointerEnabled(true);  // no lock left over from an earlier controller
  levelClip = stage->find("StartGameMc.MainGameMc1");
  LevelTables tables = LevelTables_load(file, "testlevel.json");
  Json scripts = file.value("scripts", Json::object());
  // The factory lambda refers to the local `scripts`, so it must not be called after this function
  // returns.
  engine_ = std::make_unique<LevelEngine>(
      1, levelClip, *shell, std::move(tables),
      [&](ScriptHost& host) { return ScriptRunner_create(scripts, "testlevel.json", host); });
  shell->controller = engine_.get();
  frames(1);
}

// Steps at most 100 frames, until input is unlocked and flag 1 is set; only a remaining lock fails
// the test.
void EngineTest::newGame() {
  if (!engine_) create();
  click("Play_level");
  for (int i = 0; i < 100 && (locked() || hit(1) == 0); ++i) frames(1);
  ASSERT_FALSE(locked());
}

// The edit works on a copy, so the running engine's state stays as it was.
std::map<std::string, Json> EngineTest::recordOf(const std::function<void(LevelState&)>& edit) {
  if (!engine_) create();
  LevelState s = engine_->state();
  edit(s);
  return SaveRecord_write(s, engine_->tables().sameHitKey);
}

// Two engines are needed: the first supplies the initial state to edit, the second starts with the
// edited record already stored.
void EngineTest::continueWith(const std::function<void(LevelState&)>& edit, const Json& file) {
  store().clear();  // the edit starts from the level's initial state
  create(file);
  store().data = recordOf(edit);
  create(file);
  ASSERT_EQ(at("LOADBTN")->currentFrame(), 2);
  click("LOADBTN");
  frames(2);
}

void EngineTest::continueIn(int frame, const std::vector<int>& flags, const std::vector<int>& items,
                            const Json& file) {
  continueWith(
      [&](LevelState& s) {
        s.GME_FRAME = frame;
        s.HIT_ID_ARR[1] = 1;
        for (int f : flags) s.HIT_ID_ARR[f] = 1;
        for (int i : items) s.OBJECTTAKE_ARR[i] = 1;
        // A flag that a use sets says its item was used, and an item taken out of a close-up
        // says the item that opens it was taken: both are, and gone unless in `items`.
        auto among = [](const std::vector<int>& v, int x) {
          return std::find(v.begin(), v.end(), x) != v.end();
        };
        const std::vector<ItemUses> uses = SaveRecord_shape(engine_->tables()).uses;
        // For example, if uses[3].hits holds 12 and `flags` is {12}, item 3 is marked taken, yet
        // stays out of GME_ARRAY unless `items` lists it.
        for (size_t i = 1; i < uses.size(); ++i) {
          for (int h : uses[i].hits)
            if (among(flags, h)) s.OBJECTTAKE_ARR[i] = 1;
          for (int held : uses[i].holds)
            if (among(items, held)) s.OBJECTTAKE_ARR[i] = 1;
        }
        s.GME_ARRAY = items;
      },
      file);
}

// A missing clip fails the test without stopping it, and the caller gets null.
ClipPtr EngineTest::at(const std::string& path) {
  ClipPtr c = levelClip->find(path);
  EXPECT_TRUE(c) << "no clip " << path;
  return c;
}

Point EngineTest::centre(const std::string& path) {
  ClipPtr c = at(path);
  if (!c) return {};
  Rect r = c->stageBounds();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

void EngineTest::frames(int n) {
  for (int i = 0; i < n; ++i) stage->advanceOneFrame();
}

void EngineTest::click(const std::string& path) {
  Point p = centre(path);
  stage->pointerDown(p.x, p.y);
  frames(1);
  stage->pointerUp(p.x, p.y);
}

void EngineTest::drag(const std::string& from, const std::string& to) {
  drag(from, centre(to));
}

// Ten equal steps, one per frame: from x 0 to 50 the pointer moves 5 at a time and ends exactly on
// `b`. It rests there ten frames before release.
void EngineTest::drag(const std::string& from, Point b) {
  Point a = centre(from);
  stage->pointerDown(a.x, a.y);
  for (int i = 1; i <= 10; ++i) {
    stage->pointerMove(a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10);
    frames(1);
  }
  frames(10);
  stage->pointerUp(b.x, b.y);
}

}  // namespace escape::test
