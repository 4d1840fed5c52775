// The level-complete sequence `nMc` / `ins` and its two ends.
#include "shell_fixture.h"
#include "support/main_class_probe.h"

namespace escape::test {
namespace {

// Runs the sequence that follows an escape, from the controller's `startSequence` to the final
// page, and checks that it ends exactly once. Off Android it ends when `ins` reaches "a4"; on
// Android the continuation of the interstitial asked for at "a3" ends it earlier. Both ends call
// REMOVE_LIST and then FINAL_PAGE_FUN on the controller, unlock input and return `nMc` to "a1".
// `FinalAdShow` is up while the end is still to come.
class LevelComplete : public ShellTest {
 protected:
  void play(bool android) {
    start(android);
    toLevelSelect();
    enterLevel(1);
    ASSERT_TRUE(fake());
    controllers.clear();
    ads.calls_.clear();
  }
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(controllers.begin(), controllers.end(), entry));
  }
};

TEST_F(LevelComplete, test_the_sequence_is_prepared_resting_on_every_entry) {
  play(false);
  EXPECT_EQ(label("nMc"), "a1");
  EXPECT_FALSE(clip("nMc.ins"));
  EXPECT_EQ(shell->ADS_SUBCLIP(), nullptr);
  EXPECT_EQ(shell->ADSCLIP(), clip("nMc"));
}

TEST_F(LevelComplete, test_off_android_the_sequence_ends_at_ins_a4_with_the_final_page) {
  play(false);
  fake()->startSequence();
  EXPECT_TRUE(locked());
  EXPECT_TRUE(flags().FinalAdShow);
  EXPECT_EQ(shell->ADS_SUBCLIP(), clip("nMc.ins"));
  double startedAt = stage->clock().nowMs();
  until([&] { return count("FINAL_PAGE_FUN 1") == 1; });
  EXPECT_NEAR(stage->clock().nowMs() - startedAt, 2000, 250) << "about two seconds";
  EXPECT_EQ(controllers, (ControllerLog{"REMOVE_LIST 1", "FINAL_PAGE_FUN 1"}));
  EXPECT_FALSE(locked());
  EXPECT_EQ(label("nMc"), "a1");
  EXPECT_TRUE(clip("nMc")->visible());
  // Ended: no continuation may end the level a second time.
  EXPECT_FALSE(flags().FinalAdShow);
  // Calls the continuation directly, as a late one would. With `FinalAdShow` already down it must
  // do nothing, so REMOVE_LIST stays at one entry.
  MainClassProbe::finalPlayGo(*shell);
  EXPECT_EQ(count("REMOVE_LIST 1"), 1);
  EXPECT_TRUE(ads.calls().empty());
}

TEST_F(LevelComplete, test_on_android_the_final_page_follows_700_ms_after_the_ad_point) {
  play(true);
  fake()->startSequence();
  until([&] { return ads.count("showInterstitial") == 1; });
  EXPECT_EQ(label("nMc.ins"), "a3");
  double askedAt = stage->clock().nowMs();
  until([&] { return count("FINAL_PAGE_FUN 1") == 1; });
  // The allowance is one frame plus a millisecond, about 42.7 ms, because the continuation is
  // noticed only on a frame.
  EXPECT_NEAR(stage->clock().nowMs() - askedAt, 700, 1000.0 / 24 + 1);
  EXPECT_FALSE(flags().FinalAdShow);
  EXPECT_FALSE(clip("nMc.ins")) << "the sequence clip is gone";
  EXPECT_FALSE(locked());
  // Gives the other end, `ins` playing on to its "a4", ample time to come as well; the counts
  // below must still be one each.
  stage->advance(3000);
  EXPECT_EQ(count("REMOVE_LIST 1"), 1);
  EXPECT_EQ(count("FINAL_PAGE_FUN 1"), 1);
}

TEST_F(LevelComplete, test_no_ad_is_asked_for_while_the_exit_flow_or_background_holds) {
  // Pointers to members let one loop raise and lower each flag in turn, while the name beside it
  // labels a failure.
  const std::pair<const char*, bool ShellFlags::*> holds[] = {
      {"isBackground", &ShellFlags::isBackground},
      {"BackPressed", &ShellFlags::BackPressed},
      {"GAME_DEACTIVE", &ShellFlags::GAME_DEACTIVE}};
  play(true);
  for (const auto& [name, hold] : holds) {
    SCOPED_TRACE(name);
    ads.calls_.clear();
    controllers.clear();
    fake()->startSequence();
    // Raised after the sequence has started, so that it is up when the ad point is reached. It is
    // lowered at the end of the pass, or the next flag would not be tested alone.
    flags().*hold = true;
    until([&] { return count("FINAL_PAGE_FUN 1") == 1; });
    EXPECT_EQ(ads.count("showInterstitial"), 0);
    EXPECT_EQ(label("nMc"), "a1");
    EXPECT_FALSE(flags().FinalAdShow);
    flags().*hold = false;
  }
}

TEST_F(LevelComplete, test_going_to_the_background_freezes_ins_and_coming_back_resumes_it) {
  play(false);
  fake()->startSequence();
  // About a quarter of the two-second sequence, so `ins` is in mid-play when it is frozen.
  stage->advance(500);
  device.handlers().deactivated();
  int frozenAt = clip("nMc.ins")->currentFrame();
  stage->advance(5000);
  EXPECT_EQ(clip("nMc.ins")->currentFrame(), frozenAt);
  EXPECT_EQ(controllers, (ControllerLog{"onDeactivate 1", "SAVE_FUN 1"}));
  EXPECT_EQ(count("FINAL_PAGE_FUN 1"), 0);
  device.handlers().resumed();
  until([&] { return count("FINAL_PAGE_FUN 1") == 1; });
}

}  // namespace
}  // namespace escape::test
