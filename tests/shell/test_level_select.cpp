// The level select page and the unlock dialog of levels 2 and 3.
#include "shell_fixture.h"

namespace escape::test {
namespace {

// Checks the level buttons, the dialog `level_ad` that opens a locked room for a rewarded video,
// and the ad requests tied to the page. Each test starts on Android, already on its first visit to
// the page, so the banner request of that visit is in the log. A locked button rests on frame 2
// and an open one on frame 1, and the matching entry in the shell's unlocked set decides whether a
// tap enters the room or opens the dialog.
class LevelSelect : public ShellTest {
 protected:
  void SetUp() override {
    start(/*android=*/true);
    toLevelSelect();
    // Drops the clicks of the title and instructions buttons, so that an empty list later shows
    // that the level buttons and the dialog are silent.
    sound.names.clear();
  }
};

TEST_F(LevelSelect, test_rooms_2_and_3_are_locked_at_every_start) {
  EXPECT_EQ(clip("L1")->currentFrame(), 1);
  EXPECT_EQ(clip("L2")->currentFrame(), 2);
  EXPECT_EQ(clip("L3")->currentFrame(), 2);
  for (int n = 1; n <= 3; ++n) {
    // Each button carries its own level number as a value on its clip.
    EXPECT_EQ(clip("L" + std::to_string(n))->value("num"), n);
    EXPECT_TRUE(clip("L" + std::to_string(n))->handCursor());
  }
  EXPECT_FALSE(dialogShown("level_ad"));

  tap("L2");
  EXPECT_TRUE(dialogShown("level_ad"));
  EXPECT_EQ(label("root"), "a4");
  tap("level_ad.levelNo");
  EXPECT_FALSE(dialogShown("level_ad"));
  EXPECT_EQ(clip("L2")->currentFrame(), 2);
  EXPECT_FALSE(unlocked("LevelAdShow2"));

  tap("L1");
  EXPECT_EQ(label("root"), "a5");
  EXPECT_EQ(flags().LEVEL_NUM, 1);
  EXPECT_TRUE(sound.names.empty()) << "level buttons and No play no click sound";
}

TEST_F(LevelSelect, test_yes_opens_only_the_chosen_room_and_the_next_tap_enters) {
  unlock(3);
  EXPECT_TRUE(unlocked("LevelAdShow3"));
  EXPECT_FALSE(unlocked("LevelAdShow2"));
  EXPECT_EQ(ads.count("showRewarded"), 1);
  EXPECT_EQ(label("root"), "a4") << "the page stays after Yes";
  EXPECT_FALSE(dialogShown("level_ad"));
  EXPECT_EQ(clip("L3")->currentFrame(), 1);
  EXPECT_EQ(clip("L2")->currentFrame(), 2);
  EXPECT_TRUE(sound.names.empty()) << "Yes plays no click sound";

  tap("L2");
  EXPECT_TRUE(dialogShown("level_ad")) << "room 2 is still locked";
  tap("level_ad.levelNo");
  tap("L3");
  EXPECT_EQ(label("root"), "a5");
  EXPECT_EQ(flags().LEVEL_NUM, 3);
}

// A rewarded video that has played to its end but whose close is not yet reported: Yes opens
// nothing, and the button must not pretend otherwise.
TEST_F(LevelSelect, test_yes_while_a_video_is_unclosed_leaves_the_room_locked_and_looking_locked) {
  ads.onEvent(AdType::Rewarded, AdEvent::EndedPlaying);
  // The event alone raises the flag, and while it is up Yes neither asks for a video nor unlocks
  // the room.
  ASSERT_TRUE(flags().LevelAdShow);
  unlock(2);
  EXPECT_FALSE(unlocked("LevelAdShow2"));
  EXPECT_EQ(ads.count("showRewarded"), 0);
  EXPECT_EQ(clip("L2")->currentFrame(), 2);
  EXPECT_FALSE(dialogShown("level_ad"));

  tap("L2");
  EXPECT_TRUE(dialogShown("level_ad")) << "the next tap offers the video again";
  // The close lowers the flag and loads the next video. The dialog opened before it is still up,
  // so the same Yes now works without another tap on the button.
  ads.onEvent(AdType::Rewarded, AdEvent::Closed);
  EXPECT_FALSE(flags().LevelAdShow);
  EXPECT_EQ(ads.calls().back(), "loadRewarded");
  tap("level_ad.levelYes");
  EXPECT_TRUE(unlocked("LevelAdShow2"));
  EXPECT_EQ(clip("L2")->currentFrame(), 1);
}

TEST_F(LevelSelect, test_the_banner_is_requested_on_the_first_visit_only) {
  EXPECT_EQ(ads.count("loadBanner"), 1);
  EXPECT_TRUE(flags().GAME_ONCE);
  unlock(2);
  enterLevel(1);
  // The second visit to the page. `GAME_ONCE` was raised by the first, so the banner count stays
  // at 1.
  shell->Level_next();
  EXPECT_EQ(label("root"), "a4");
  EXPECT_EQ(ads.count("loadBanner"), 1);
  // Next level shows the page with the room opened earlier in the run still open.
  EXPECT_EQ(clip("L2")->currentFrame(), 1);
  EXPECT_EQ(clip("L3")->currentFrame(), 2);
  EXPECT_FALSE(flags().GAME_STARTED);
}

TEST_F(LevelSelect, test_a_loaded_banner_sits_on_the_bottom_edge_and_a_failed_one_is_retried) {
  ads.onEvent(AdType::Banner, AdEvent::Loaded);
  EXPECT_EQ(ads.calls().back(), "placeBanner 0 430");
  // Marks the end of the log before the failure, so that the slice compared below holds the retry
  // and nothing else.
  size_t before = ads.calls().size();
  ads.onEvent(AdType::Banner, AdEvent::FailedToLoad);
  EXPECT_EQ(ads.calls().size(), before) << "not at once";
  stage->advance(1000);
  // Compares the whole slice, which proves the order of the three calls and that only one retry
  // ran in that second.
  EXPECT_EQ(std::vector<std::string>(ads.calls().begin() + before, ads.calls().end()),
            (std::vector<std::string>{"disposeBanner", "prepareBanner", "loadBanner"}));
}

TEST_F(LevelSelect, test_a_disposed_interstitial_is_reloaded_when_the_page_is_shown) {
  enterLevel(1);
  // Set by hand in place of a real disposal. Start-up has already loaded an interstitial, so the
  // test compares with the count taken before the page is shown again.
  flags().addisposed = true;
  int before = ads.count("loadInterstitial");
  shell->Level_next();
  EXPECT_FALSE(flags().addisposed);
  EXPECT_EQ(ads.count("loadInterstitial"), before + 1);
}

}  // namespace
}  // namespace escape::test
