// Store trouble met by the whole game: with each trouble that is not damage the game starts, a
// room is played and left by Home (a save), and the player is told on screen that progress is
// not kept; a data directory deleted while playing makes the save fail on screen, not vanish.
#include <gtest/gtest.h>

#include "app/run_play.h"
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

}  // namespace
}  // namespace escape::test
