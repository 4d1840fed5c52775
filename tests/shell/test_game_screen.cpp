// The game screen: the loading curtain, the level clip and the controller slot, the hint.
#include "shell_fixture.h"

namespace escape::test {
namespace {

// Follows a level from the tap on its button to the moment it is left: the curtain plays once over
// the screen, the level's clip appears inside `StartGameMc`, and a controller may be created on
// that clip. Every test begins on the level select page, root label "a4", off Android. The
// controller log records creation, release and destruction in order, which is how the tests check
// who owns the controller and for how long.
class GameScreen : public ShellTest {
 protected:
  void SetUp() override {
    start();
    toLevelSelect();
  }
};

TEST_F(GameScreen, test_the_curtain_locks_input_from_its_a2_to_its_a3_then_rests) {
  tap("L1");
  ASSERT_EQ(label("root"), "a5");
  ClipPtr curtain = clip("Loadpan_mc");
  EXPECT_EQ(curtain->currentFrame(), 2) << "played from a2 at once, not stopped by a1";
  EXPECT_TRUE(curtain->isPlaying());
  // Collects every lock state seen under each label. A label during which the lock changed would
  // hold both values and fail the comparison with a single-value set.
  std::map<std::string, std::set<bool>> lockByLabel;
  while (curtain->currentLabel() != "a1") {
    lockByLabel[curtain->currentLabel()].insert(locked());
    stage->advanceOneFrame();
  }
  EXPECT_EQ(lockByLabel["a2"], std::set<bool>{true});
  EXPECT_EQ(lockByLabel["a3"], std::set<bool>{false});
  EXPECT_FALSE(curtain->isPlaying());
  EXPECT_EQ(curtain->currentFrame(), 1);
  stage->advance(2000);
  EXPECT_EQ(curtain->currentFrame(), 1) << "the curtain plays once per entry";
}

TEST_F(GameScreen, test_entering_a_level_creates_its_controller_on_its_level_clip) {
  tap("L1");
  stage->advanceOneFrame();
  ASSERT_TRUE(fake());
  EXPECT_EQ(fake()->clip(), clip("StartGameMc.MainGameMc1"));
  EXPECT_EQ(clip("StartGameMc")->currentLabel(), "a1");
  EXPECT_EQ(controllers, ControllerLog{"create 1"});
}

TEST_F(GameScreen, test_a_level_without_a_controller_shows_its_clip_and_holds_nothing) {
  unlock(2);
  tap("L2");
  // Long enough for the curtain to finish, so the unlocked input checked below is the resting
  // state of the screen.
  stage->advance(4000);
  EXPECT_EQ(clip("StartGameMc")->currentFrame(), 2);
  EXPECT_TRUE(clip("StartGameMc.MainGameMc2"));
  EXPECT_FALSE(clip("StartGameMc.MainGameMc1"));
  EXPECT_EQ(shell->controller(), nullptr);
  EXPECT_TRUE(controllers.empty());
  EXPECT_FALSE(locked());
}

TEST_F(GameScreen, test_level_2_gets_a_controller_on_MainGameMc2) {
  // Has to be set before the level is entered, since the controller is created on entry.
  controllerLevels = {1, 2, 3};
  unlock(2);
  tap("L2");
  stage->advanceOneFrame();
  ASSERT_TRUE(fake());
  EXPECT_EQ(fake()->clip(), clip("StartGameMc.MainGameMc2"));
  EXPECT_EQ(controllers, ControllerLog{"create 2"});
}

// Next level: the controller releases itself from its own handler and the shell goes on.
TEST_F(GameScreen, test_a_controller_releasing_itself_is_destroyed_after_its_handler) {
  enterLevel(1);
  fake()->nextLevel();
  EXPECT_EQ(label("root"), "a4");
  EXPECT_EQ(shell->controller(), nullptr);
  stage->advanceOneFrame();
  // "after release 1" is written by the handler once the release call has returned. Destroying the
  // controller inside that call would leave the handler running on a dead object, so the slot
  // empties at once and destruction waits for a later frame.
  EXPECT_EQ(controllers, (ControllerLog{"create 1", "release 1", "after release 1", "destroy 1"}));
}

TEST_F(GameScreen, test_entering_a_level_again_releases_the_controller_still_held) {
  enterLevel(1);
  // Leave without releasing (as no path of a level does), then enter again.
  stage->root()->stopAt("a4");
  enterLevel(1);
  // The old controller is released before the new one is created but destroyed only after it, so
  // for a moment both objects exist while only the new one is held.
  EXPECT_EQ(controllers, (ControllerLog{"create 1", "release 1", "create 1", "destroy 1"}));
  EXPECT_TRUE(fake());
}

TEST_F(GameScreen, test_hint_opens_the_walkthrough_of_the_current_level_once_per_press) {
  enterLevel(1);
  shell->HINT_CHECK_FUN();
  EXPECT_TRUE(browser.opened().empty()) << "no hint press pending";
  flags().HINT_PRESSED = true;
  shell->HINT_CHECK_FUN();
  EXPECT_FALSE(flags().HINT_PRESSED);
  EXPECT_EQ(browser.opened(), std::vector<std::string>{settings::kRooms[0].walkthrough});
}

TEST_F(GameScreen, test_the_input_lock_is_one_switch) {
  shell->Main_DisabledFunc();
  // Locks twice on purpose: a counting lock would still be closed after the single
  // `Main_EnabledFunc` below.
  shell->Main_DisabledFunc();
  EXPECT_TRUE(locked());
  EXPECT_FALSE(stage->root()->pointerEnabled());
  tap("L1");
  EXPECT_EQ(label("root"), "a4") << "a locked tap reaches nothing";
  shell->Main_EnabledFunc();
  EXPECT_FALSE(locked());
  tap("L1");
  EXPECT_EQ(label("root"), "a5");
}

}  // namespace
}  // namespace escape::test
