// Activation, the device keys and the exit dialog.
#include "shell_fixture.h"

namespace escape::test {
namespace {

TEST_F(ShellTest, test_back_before_loader_a3_quits_at_once_menu_and_search_do_nothing) {
  start();
  stage->advance(200);
  ASSERT_EQ(label("mainloadmc"), "a2");
  key(DeviceKey::Menu);
  key(DeviceKey::Search);
  EXPECT_FALSE(device.exited());
  key(DeviceKey::Back);
  EXPECT_TRUE(device.exited());
  EXPECT_FALSE(dialogShown("ext_level"));
}

TEST_F(ShellTest, test_back_at_the_loader_ad_point_freezes_the_loader_until_no) {
  start();
  untilLabel("mainloadmc", "a4");
  key(DeviceKey::Back);
  EXPECT_FALSE(device.exited());
  EXPECT_TRUE(dialogShown("ext_level"));
  EXPECT_TRUE(flags().isBackground && flags().BackPressed && flags().LoadOnce);
  EXPECT_FALSE(locked()) << "the dialog takes taps";
  int frozenAt = clip("mainloadmc")->currentFrame();
  stage->advance(3000);
  EXPECT_EQ(clip("mainloadmc")->currentFrame(), frozenAt);
  EXPECT_EQ(label("root"), "a1");

  tap("ext_level.exNo");
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_FALSE(flags().isBackground || flags().BackPressed || flags().LoadOnce);
  EXPECT_TRUE(clip("mainloadmc")->isPlaying());
  untilLabel("root", "a2");
  EXPECT_TRUE(sound.names.empty()) << "Yes and No play no click sound";
}

TEST_F(ShellTest, test_no_brings_the_banner_back_only_on_level_select_and_game_screen) {
  start(/*android=*/true);
  untilLabel("root", "a2");
  key(DeviceKey::Back);
  EXPECT_EQ(ads.calls().back(), "disposeInterstitial");
  EXPECT_EQ(ads.count("disposeBanner"), 1);
  tap("ext_level.exNo");
  EXPECT_EQ(ads.count("loadBanner"), 0) << "no banner on the title page";
  tap("play_btn");
  tap("next_btns");
  EXPECT_EQ(ads.count("loadBanner"), 1);
  key(DeviceKey::Back);
  tap("ext_level.exNo");
  EXPECT_EQ(ads.count("loadBanner"), 2);
}

class InLevel : public ShellTest {
 protected:
  void play(bool android) {
    start(android);
    toLevelSelect();
    enterLevel(1);
    untilLabel("Loadpan_mc", "a1");
    controllers.clear();
    ads.calls_.clear();
  }
};

TEST_F(InLevel, test_back_during_play_on_android_shows_the_dialog_after_the_interstitial) {
  play(true);
  double pressedAt = stage->clock().nowMs();
  key(DeviceKey::Back);
  EXPECT_EQ(ads.calls(), (std::vector<std::string>{"disposeBanner", "showInterstitial"}));
  EXPECT_TRUE(flags().ExitAdShow);
  until([&] { return dialogShown("ext_level"); });
  double after = stage->clock().nowMs() - pressedAt;
  EXPECT_GE(after, 900);
  EXPECT_LT(after, 900 + 1000.0 / 24 + 1);
  EXPECT_FALSE(flags().ExitAdShow);
  EXPECT_EQ(controllers, ControllerLog{"SAVE_FUN 1"});
  EXPECT_GE(sound.stops, 1);

  tap("ext_level.exYes");
  EXPECT_TRUE(device.exited());
  EXPECT_EQ(controllers, (ControllerLog{"SAVE_FUN 1", "SAVE_FUN 1"}));
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_FALSE(flags().onLoaderStart);
}

TEST_F(InLevel, test_back_during_play_off_android_asks_for_no_ad_and_shows_nothing) {
  play(false);
  key(DeviceKey::Back);
  stage->advance(3000);
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_TRUE(flags().ExitAdShow && flags().BackPressed);
  EXPECT_TRUE(controllers.empty());
}

TEST_F(InLevel, test_back_after_an_escape_started_shows_the_dialog_at_once_without_an_ad) {
  play(true);
  flags().LevelCompletbg = true;
  key(DeviceKey::Back);
  EXPECT_TRUE(dialogShown("ext_level"));
  EXPECT_EQ(ads.count("showInterstitial"), 0);
  EXPECT_EQ(controllers, ControllerLog{"SAVE_FUN 1"});
  tap("ext_level.exNo");
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_EQ(ads.count("loadBanner"), 1);
  EXPECT_FALSE(device.exited());
}

TEST_F(InLevel, test_background_saves_stops_sounds_and_coming_back_clears_the_pause) {
  play(true);
  device.handlers().activated();
  EXPECT_TRUE(device.awake());
  device.handlers().deactivated();
  EXPECT_TRUE(flags().GAME_DEACTIVE);
  EXPECT_EQ(controllers, (ControllerLog{"onDeactivate 1", "SAVE_FUN 1"}));
  EXPECT_EQ(sound.stops, 1);
  EXPECT_EQ(ads.calls(), std::vector<std::string>{"disposeInterstitial"});
  device.handlers().resumed();
  EXPECT_FALSE(flags().GAME_DEACTIVE || flags().isBackground || flags().BackPressed);
  // The disposed interstitial is loaded again on the game screen before any escape.
  EXPECT_FALSE(flags().addisposed);
  EXPECT_EQ(ads.count("loadInterstitial"), 1);
}

TEST_F(InLevel, test_background_during_the_curtain_freezes_it_and_coming_back_resumes_it) {
  start();
  toLevelSelect();
  enterLevel(1);
  ClipPtr curtain = clip("Loadpan_mc");
  ASSERT_EQ(curtain->currentLabel(), "a3");
  device.handlers().deactivated();
  int frozenAt = curtain->currentFrame();
  stage->advance(2000);
  EXPECT_EQ(curtain->currentFrame(), frozenAt);
  device.handlers().resumed();
  EXPECT_TRUE(curtain->isPlaying());
  untilLabel("Loadpan_mc", "a1");
  EXPECT_FALSE(curtain->isPlaying());
}

TEST_F(ShellTest, test_background_at_the_loader_ad_point_freezes_it_until_coming_back) {
  start(/*android=*/true);
  untilLabel("mainloadmc", "a4");
  device.handlers().deactivated();
  EXPECT_TRUE(flags().OnLoaderComplete);
  EXPECT_FALSE(clip("mainloadmc")->isPlaying());
  // The continuation of the ad asked for at "a4" still runs and moves on to the title.
  stage->advance(1100);
  EXPECT_EQ(label("root"), "a2");
  EXPECT_FALSE(flags().OnLoaderComplete);
}

TEST_F(ShellTest, test_background_at_the_loader_ad_point_off_android_waits_for_the_return) {
  start();
  untilLabel("mainloadmc", "a4");
  device.handlers().deactivated();
  int frozenAt = clip("mainloadmc")->currentFrame();
  stage->advance(3000);
  EXPECT_EQ(clip("mainloadmc")->currentFrame(), frozenAt);
  EXPECT_EQ(label("root"), "a1");
  device.handlers().resumed();
  EXPECT_FALSE(flags().OnLoaderComplete);
  untilLabel("root", "a2");
}

}  // namespace
}  // namespace escape::test
