/*
 * Plays the real app through one session by scenario lines and keeps a transcript of the lines
 * that passed, with the waits between them. Entering a room goes through the level select page:
 * toLevelSelect gets there from the present screen, then enterRoom opens the room and lets it
 * rest. The unlocked flag has to follow each relaunch, since it decides whether enterRoom answers
 * the unlock dialog. Progress is compared through Record_key, which rest also uses to tell whether
 * a pending event comes before a change of the record.
 */
#include "app/solve_drive.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/run_play.h"
#include "app/run_query.h"
#include "engine/level_engine.h"
#include "levels/levels.h"
#include "platform/temp_dir.h"
#include "shell/main_class.h"

namespace escape::solve {

namespace {

constexpr double kRestLimitMs = 30000;  // longer than any animation of a room
// The keys of a record that hold progress; GME_ARRAY is compared as a set.
constexpr const char* kProgressKeys[] = {"HIT_ID_ARR",        "OBJECTTAKE_ARR", "COMPLETE_ARR",
                                         "ZOOM_COMPLETE_ARR", "GME_BTNARR",     "GameComplete"};

// Either pointer flag switched off on the root counts as a lock; without a root there is none.
bool inputLocked(Stage& stage) {
  ClipPtr root = stage.root();
  return root && !(root->pointerEnabled() && root->childrenPointerEnabled());
}

}  // namespace

// The keys are joined in the fixed order of the table and missing ones are skipped. The inventory
// is sorted first, so [5,2] and [2,5] give the same key.
std::string Record_key(const Record& r) {
  std::string key;
  for (const char* k : kProgressKeys) {
    auto it = r.find(k);
    if (it != r.end()) key += it->second.dump() + "|";
  }
  auto it = r.find("GME_ARRAY");
  if (it != r.end() && it->second.is_array()) {
    std::vector<int> items = it->second.get<std::vector<int>>();
    std::sort(items.begin(), items.end());
    key += Json(items).dump();
  }
  return key;
}

// Frame 2 is also where settle stops going left, so both agree on the first scene. The record is
// taken by value, which leaves the caller's copy as it was.
Record Record_atStart(Record r) {
  r["GME_FRAME"] = 2;
  r["GME_TOPCOUNT"] = 0;
  r["GME_ID"] = 0;
  return r;
}

Room Room_load(int level, const AppOptions& options) {
  Room room;
  room.level = level;
  std::string file = Levels_file(level, options.levelTables);
  if (file.empty())
    throw std::invalid_argument("room " + std::to_string(level) + " has no level file");
  Json data = LevelFile_read(file);
  room.tables = LevelTables_load(data, file);
  std::map<std::string, std::set<int>> users;  // target (without its hit flag) -> items
  for (const auto& [item, rule] : data["tables"]["OBJECT_PROC_ARR"].items()) {
    const Json targets = rule.value("targets", Json::array());
    if (targets.size() > 1) room.contested.insert(std::stoi(item));
    // The hit flag is dropped so that two rules on the same target compare equal even when they
    // set different flags. If items 4 and 7 then share a target, both become contested.
    for (Json t : targets) {
      t.erase("hit");
      users[t.dump()].insert(std::stoi(item));
    }
  }
  for (const auto& [target, items] : users)
    if (items.size() > 1) room.contested.insert(items.begin(), items.end());
  // Moved last, because the loop above still reads the rules from it.
  room.data = std::move(data);
  return room;
}

// The search's apps write their stores on every Home and Continue: in memory where the system
// offers it, else in the system's temporary directory.
struct DriverData {
  DriverData() {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array. If that
    // directory cannot be made, TempDir supplies one instead.
    char pattern[] = "/dev/shm/escape-solve-XXXXXX";
    if (access("/dev/shm", W_OK) == 0 && mkdtemp(pattern))
      path = pattern;
    else
      path = temp.emplace().path().string();
  }
  ~DriverData() {
    std::error_code ignored;
    // Only a directory made here is removed here. The error code overload keeps a failed removal
    // from throwing out of the destructor.
    if (!temp) std::filesystem::remove_all(path, ignored);
  }
  std::optional<TempDir> temp;
  std::string path;
  bool unlocked = false;  // the room's unlock dialog was answered in this launch
};

Driver::Driver(const Library& library, const run::RunOptions& options, const Room& room)
    : library_(library), options_(options), room_(room), data_(std::make_unique<DriverData>()) {
  // A content fault the search meets is part of its answer, not the end of the search.
  options_.lenient = true;
  // The session comes after the data directory and the lenient option, as it takes both. The
  // library and the room are held by reference and must outlive the driver.
  session_ = std::make_unique<run::Session>(library_, options_, data_->path);
}

// Defined here because DriverData is complete only in this file. Members go in reverse order, so
// the session ends before its directory is removed.
Driver::~Driver() = default;

void Driver::play(const std::string& lines) {
  run::Scenario s = run::Scenario_parse(lines);
  if (s.error) throw Stuck{"unreadable line '" + lines + "': " + s.error->message};
  std::ostringstream out, err;
  bool relaunch = std::any_of(s.steps.begin(), s.steps.end(), [](const run::Step& st) {
    return st.kind == run::CommandKind::Relaunch;
  });
  // The faults are counted per launch, so those of the old one are collected before the relaunch
  // and the count starts again at 0 after it.
  if (relaunch) collectFaults();
  run::Status status = run::Scenario_play(*session_, s.steps, "solve", out, err);
  if (relaunch) faultsRead_ = 0;
  if (status != run::kPassed) throw Stuck{err.str()};
  transcript_ += lines;
  if (!lines.empty() && lines.back() != '\n') transcript_ += "\n";
}

int64_t Driver::nowUs() {
  return session_->app().stage().clock().nowUs();
}

int64_t Driver::frameUs() {
  return session_->app().stage().frameIntervalUs();
}

// Steps the clock frame by frame until two frames in a row have no pending event and no lock, or
// the limit is reached. With a pending list it also samples input, flags and the record on the
// way, and judges the events at the end, when the record at rest is known.
void Driver::rest(std::vector<Pending>* pending) {
  if (session_->exited()) return;
  Stage& stage = session_->app().stage();
  int64_t start = stage.clock().nowUs(), limit = start + static_cast<int64_t>(kRestLimitMs * 1000);
  std::vector<std::pair<int64_t, bool>> open;         // each frame: whether input was open
  std::vector<std::pair<int64_t, std::string>> keys;  // the record before each pending event
  int still = 0;  // frames in a row at rest: a script bound on one runs on the next
  while (still < 2 && stage.clock().nowUs() < limit && !session_->exited()) {
    int64_t next = stage.clock().nextPendingUs();
    bool locked = inputLocked(stage);
    open.emplace_back(stage.clock().nowUs(), !locked);
    // The record is read only on the frame before a pending event falls.
    if (pending && next != INT64_MAX && stage.clock().nowUs() + stage.frameIntervalUs() >= next) {
      Record r = record();
      keys.emplace_back(stage.clock().nowUs(), Record_key(r));
    }
    // Flags are sampled on each frame, because one that is cleared again before rest would not
    // show in the final record.
    if (pending)
      if (auto* engine = dynamic_cast<LevelEngine*>(session_->app().shell().controller()))
        for (size_t f = 1; f < engine->state().HIT_ID_ARR.size(); ++f)
          if (engine->state().HIT_ID_ARR[f] == 1) flagsSeen_.insert(static_cast<int>(f));
    // Events that fall at the same time share one entry, and the same event is seen on many frames
    // before it falls.
    if (pending && next != INT64_MAX &&
        std::none_of(pending->begin(), pending->end(),
                     [&](const Pending& p) { return p.at == next; }))
      pending->push_back({next, false});
    still = next == INT64_MAX && !locked ? still + 1 : 0;
    stage.advanceOneFrame();
  }
  if (pending) {
    std::string last = Record_key(record());
    // The samples are in time order, so the last one that fits decides. With frames of 40 ms on
    // multiples of 40 and an event at 1000 ms, the frame at 880 ms tells whether input was open,
    // since 920 plus two frames is not before 1000.
    for (Pending& p : *pending) {
      for (const auto& [at, isOpen] : open)
        if (at + 2 * stage.frameIntervalUs() < p.at) p.open = isOpen;
      for (const auto& [at, key] : keys)
        if (at < p.at) p.changes = key != last;
    }
  }
  int64_t ms = (stage.clock().nowUs() - start + 999) / 1000;
  transcript_ += "wait " + std::to_string(ms) + "\n";
}

// Stops on the last frame before the event. With frames of 40 ms, from 900 ms towards 1000 ms it
// advances to 940 and 980, and stays there because the next frame would be at 1020.
void Driver::advanceBefore(int64_t us) {
  Stage& stage = session_->app().stage();
  int64_t start = stage.clock().nowUs();
  while (!session_->exited() && stage.clock().nowUs() + stage.frameIntervalUs() < us)
    stage.advanceOneFrame();
  // The replay waits whole milliseconds, rounded up: no frame falls in the part added.
  int64_t ms = (stage.clock().nowUs() - start + 999) / 1000;
  if (ms > 0) transcript_ += "wait " + std::to_string(ms) + "\n";
}

// Onto the level select page, from wherever the app stands: Home from play, the start screens
// from a fresh launch, a relaunch from anything else.
void Driver::toLevelSelect() {
  // A failed attempt ends in a relaunch, so the second one begins at a fresh launch.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (session_->exited()) {
      play("relaunch\n");
      data_->unlocked = false;
    }
    std::string screen = session_->app().stage().root()->currentLabel();
    if (screen == "a4") return;
    try {
      if (screen == "a5" && session_->app().shell().controller() && !won()) {
        play("click level.HOME_BTN\nclick level.HomeMc.hmeYesBtn\n");
      } else {
        // Caught just below, which leads an unexpected screen to the relaunch as well.
        if (screen != "a1" && screen != "a2") throw Stuck{"screen " + screen};
        play("until label root == \"a2\"\nclick play_btn\nclick next_btns\n");
      }
      if (session_->app().stage().root()->currentLabel() == "a4") return;
    } catch (const Stuck&) {
    }
    play("relaunch\n");
    data_->unlocked = false;
  }
  throw Stuck{"the level select page cannot be reached"};
}

void Driver::enterRoom(const char* button) {
  std::string room = "L" + std::to_string(room_.level);
  // Room 1 has no unlock dialog; other rooms ask once per launch. The flag is set only after this
  // play, which throws when the dialog cannot be answered.
  if (room_.level > 1 && !data_->unlocked) play("click " + room + "\nclick level_ad.levelYes\n");
  data_->unlocked = true;
  play("click " + room + "\nuntil frame Loadpan_mc == 1 within 5000\nclick level." + button + "\n");
  rest();
}

void Driver::newGame() {
  toLevelSelect();
  enterRoom("Play_level");
}

void Driver::restore(const Record& record) {
  toLevelSelect();
  // Written only once the level select page is reached, because leaving a room with Home saves too
  // and could replace the record. Continue then loads this one.
  session_->stores().open(room_.tables.store).writeRecord(Record_atStart(record));
  enterRoom("LOADBTN");
}

void Driver::homeContinue() {
  // Does not use toLevelSelect, whose fallback is a relaunch: when Home cannot be used here, Stuck
  // reaches the caller.
  play("click level.HOME_BTN\nclick level.HomeMc.hmeYesBtn\n");
  enterRoom("LOADBTN");
}

void Driver::relaunchContinue() {
  play("background\nrelaunch\n");
  data_->unlocked = false;
  toLevelSelect();
  enterRoom("LOADBTN");
}

void Driver::settle() {
  if (session_->exited() || won()) return;
  // An open view is closed first, then the levels above the scene are left, and only then are the
  // arrows followed.
  if (run::Path_clip(*session_, "level.IN_WIN_PAN")->currentLabel() != "empty" &&
      shows("level.CloseBtn"))
    tap("level.CloseBtn");
  for (int i = 0; i < 3 && field("GME_TOPCOUNT") != 0 && shows("level.DownBtn"); ++i)
    tap("level.DownBtn");
  // The scenes lie in a row: right to the last one that shows the way, then left back.
  int scenes = room_.tables.sceneCount();
  // The bound ends the walk even if an arrow stays visible. With three scenes and a start in the
  // second, it goes right once and left twice.
  for (int i = 0; i < scenes && shows("level.RightBtn"); ++i) tap("level.RightBtn");
  for (int i = 0; i < scenes && field("GME_FRAME") != 2 && shows("level.LeftBtn"); ++i)
    tap("level.LeftBtn");
}

int Driver::field(const std::string& name) {
  LevelController* c = session_->exited() ? nullptr : session_->app().shell().controller();
  std::optional<Json> v = c ? c->field(name) : std::nullopt;
  // A missing field or one that is not a number also reads as 0, so callers cannot tell it from a
  // real 0.
  return v && v->is_number() ? v->get<int>() : 0;
}

bool Driver::shows(const std::string& path) {
  try {
    ClipPtr c = run::Path_clip(*session_, path);
    // A visible clip with an empty box counts as not shown, as does a path that finds no clip.
    return c->visibleOnStage() && !run::Clip_shownBox(*c).empty();
  } catch (const run::Failure&) {
    return false;
  }
}

void Driver::tap(const std::string& path) {
  play("click " + path + "\n");
  rest();
}

Record Driver::record() {
  if (session_->exited()) return {};
  auto* engine = dynamic_cast<LevelEngine*>(session_->app().shell().controller());
  if (!engine) return {};
  return SaveRecord_write(engine->state(), engine->tables().sameHitKey);
}

bool Driver::won() {
  if (session_->exited() || !session_->app().shell().controller()) return false;
  try {
    return run::Path_clip(*session_, "level")->currentLabel() == "FinalPage";
  } catch (const run::Failure&) {
    return false;
  }
}

void Driver::collectFaults() {
  const std::vector<std::string>& all = session_->app().stage().faults();
  // Starts where the last collection stopped, so a fault is not collected twice in one launch.
  for (size_t i = faultsRead_; i < all.size(); ++i) faults_.push_back(all[i]);
  faultsRead_ = all.size();
}

std::vector<std::string> Driver::newFaults() {
  collectFaults();
  // The exchange empties the list, so each fault is handed out once and can be tied to the action
  // just tried.
  return std::exchange(faults_, {});
}

std::string Driver::takeTranscript() {
  return std::exchange(transcript_, {});
}

}  // namespace escape::solve
