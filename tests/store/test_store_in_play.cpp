// Store trouble met by the whole game: with each trouble that is not damage the game starts, a
// room is played and left by Home (a save), and the player is told on screen that progress is
// not kept; a data directory deleted while playing makes the save fail on screen, not vanish.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/run_play.h"
#include "engine/level_engine.h"
#include "levels/levels.h"
#include "shell/main_class.h"
#include "tests/store/store_troubles.h"

namespace escape::test {
namespace {

// Into room 1 from the start, a new game, then Home saves and leaves it.
constexpr const char* kPlayAndSave = R"(until label root == "a2"
click play_btn
click next_btns
click L1
until input == "unlocked"
click level.Play_level
wait 2000
expect level.Score > 0
click level.HOME_BTN
click level.HomeMc.hmeYesBtn
expect label root == "a4"
)";

const Library& Content() {
  static const std::unique_ptr<Library> library = App_loadContent({});
  return *library;
}

// Plays `text` on `session`; the runner's failure, when it fails.
std::string Play(run::Session& session, const char* text) {
  run::Scenario scenario = run::Scenario_parse(text);
  EXPECT_FALSE(scenario.error);
  std::ostringstream out, err;
  run::Scenario_play(session, scenario.steps, "play", out, err);
  return err.str();
}

TEST(StoreInPlay, WithTroubleThatIsNotDamageTheGamePlaysAndSaysProgressIsNotKept) {
  const Library& content = Content();
  for (const Trouble& t : kTroubles) {
    SCOPED_TRACE(t.name);
    WithTrouble(t, [&](const fs::path& dir) {
      run::Session session(content, {}, dir.string());
      const std::string told = session.app().stage().notice();
      EXPECT_NE(told.find("will not be kept"), std::string::npos) << "at start: " << told;
      EXPECT_EQ(Play(session, kPlayAndSave), "");
      EXPECT_EQ(session.app().stage().notice(), told) << "after the save";
    });
  }
}

TEST(StoreInPlay, ADataDirectoryDeletedWhilePlayingMakesTheSaveFailOnScreen) {
  TempDir top;
  const fs::path dir = DataDir(top.path());
  run::Session session(Content(), {}, dir.string());
  EXPECT_EQ(session.app().stage().notice(), "");
  fs::remove_all(dir);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Play(session, kPlayAndSave), "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(session.app().stage().notice().find("could not be saved"), std::string::npos)
      << session.app().stage().notice();
  EXPECT_NE(err.find("removed or replaced"), std::string::npos) << err;
}

// Holds one record for the reader.
struct OneRecord : LocalStore {
  Record data;
  int size() override { return static_cast<int>(data.size()); }
  std::optional<Json> get(const std::string& key) override {
    auto it = data.find(key);
    return it == data.end() ? std::nullopt : std::optional<Json>(it->second);
  }
  Record all() override { return data; }
  void writeRecord(const Record& r) override { data = r; }
  void clear() override { data.clear(); }
};

// The record checks refuse only what play cannot write: every state of every room's walkthrough,
// saved after each step, reads back as a record.
TEST(StoreInPlay, EveryRecordTheWalkthroughsWouldSaveIsAccepted) {
  for (int room = 1; room <= 3; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    const std::string file =
        ESCAPE_SOURCE_DIR "/tests/scenarios/level" + std::to_string(room) + "/walkthrough.scn";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    run::Scenario scenario = run::Scenario_parse(text.str());
    ASSERT_FALSE(scenario.error);
    const std::string levelFile = Levels_file(room, {});
    const RecordShape shape =
        SaveRecord_shape(LevelTables_load(LevelFile_read(levelFile), levelFile));
    TempDir dir;
    run::Session session(Content(), {}, dir.path().string());
    int checked = 0;
    for (const run::Step& step : scenario.steps) {
      std::ostringstream out, err;
      ASSERT_EQ(run::Scenario_play(session, {step}, file, out, err), run::kPassed) << err.str();
      const auto* level = dynamic_cast<const LevelEngine*>(session.app().shell().controller());
      if (!level || !level->state().GME_STARTED) continue;
      OneRecord store;
      store.writeRecord(SaveRecord_write(level->state(), shape.sameHitKey));
      std::string fault;
      EXPECT_TRUE(SaveRecord_read(store, shape, fault))
          << "after line " << step.line << ": " << fault;
      ++checked;
    }
    EXPECT_GT(checked, 20);
  }
}

// Room 1's record with every hit flag set says each item was used, though none was taken: no play
// writes it. It counts as none, with a warning, and the room starts as a new game: continued, it
// would run the room's scripts on uses that never happened (they reach the escape at once).
TEST(StoreInPlay, ARecordWithEveryHitFlagSetStartsTheRoomAsANewGame) {
  TempDir top;
  const fs::path dir = DataDir(top.path());
  {
    run::Session session(Content(), {}, dir.string());
    ASSERT_EQ(Play(session, kPlayAndSave), "");
  }
  {
    SqliteStores stores(dir.string());
    LocalStore& store = stores.open("battle1");
    Record record = store.all();
    Json& hits = record.at("HIT_ID_ARR");
    ASSERT_GT(hits.size(), 1u);
    for (size_t h = 1; h < hits.size(); ++h) hits[h] = 1;
    store.writeRecord(record);
  }
  run::Session session(Content(), {}, dir.string());
  testing::internal::CaptureStderr();
  EXPECT_EQ(Play(session, R"(until label root == "a2"
click play_btn
click next_btns
click L1
until frame Loadpan_mc == 1 within 5000
click level.LOADBTN
expect label level == "PLAYPAGE"
expect frame level.LOADBTN == 1
click level.Play_level
wait 2000
expect label level == "a1"
expect level.HIT_ID_ARR[2] == 0
expect level.Score > 0
)"),
            "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("store battle1: the saved game cannot be used and counts as none: hit flag"),
            std::string::npos)
      << err;
}

}  // namespace
}  // namespace escape::test
