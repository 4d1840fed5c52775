// Activation, the device keys and the exit dialog.
#include "shell_fixture.h"

namespace escape::test {
namespace {

// Presses the device keys and fires the activation handlers at chosen moments, then checks what
// the exit dialog `ext_level` does to the clips, the input lock, the ads and the level's
// controller. A test starts the shell, runs the stage clock to a known label or state, sends the
// key, and reads the flags, ad calls and controller log. `InLevel` first brings the shell into
// level 1 and empties those logs. Two parameterized suites repeat one flow: one varies who holds
// the input lock, the other when and how the loader is frozen.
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
  // Joined with && because Back must raise all three. After No the same flags are joined with ||,
  // so a single one left set fails the test.
  EXPECT_TRUE(flags().isBackground && flags().BackPressed && flags().LoadOnce);
  EXPECT_FALSE(locked()) << "the dialog takes taps";
  int frozenAt = clip("mainloadmc")->currentFrame();
  // The loader's whole run takes about three seconds, so one that was still moving would have
  // reached the title page within this wait.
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

// The counts run through the whole test: No on the title page leaves `loadBanner` at 0, the first
// visit to level select makes it 1, and No on that page makes it 2.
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
  // Enters level 1 and waits for the curtain to come back to rest on "a1". The logs are emptied
  // last, so that exact comparisons in the tests see neither the controller's "create 1" nor the
  // ad calls of start-up.
  void play(bool android) {
    start(android);
    toLevelSelect();
    enterLevel(1);
    untilLabel("Loadpan_mc", "a1");
    controllers.clear();
    ads.calls_.clear();
  }
};

// On Android the key only asks for the interstitial and raises `ExitAdShow`. The dialog comes from
// the delayed continuation, which lowers the flag again.
TEST_F(InLevel, test_back_during_play_on_android_shows_the_dialog_after_the_interstitial) {
  play(true);
  double pressedAt = stage->clock().nowMs();
  key(DeviceKey::Back);
  EXPECT_EQ(ads.calls(), (std::vector<std::string>{"disposeBanner", "showInterstitial"}));
  EXPECT_TRUE(flags().ExitAdShow);
  until([&] { return dialogShown("ext_level"); });
  double after = stage->clock().nowMs() - pressedAt;
  EXPECT_GE(after, 900);
  // Time moves in frames of 1000 / 24, about 41.7 ms, so a dialog due at 900 ms may be seen up to
  // one frame later, just under 943 ms.
  EXPECT_LT(after, 900 + 1000.0 / 24 + 1);
  EXPECT_FALSE(flags().ExitAdShow);
  EXPECT_EQ(controllers, ControllerLog{"SAVE_FUN 1"});
  EXPECT_GE(sound.stops, 1);

  tap("ext_level.exYes");
  EXPECT_TRUE(device.exited());
  // The first record was written when Back was pressed, the second by Yes before leaving.
  EXPECT_EQ(controllers, (ControllerLog{"SAVE_FUN 1", "SAVE_FUN 1"}));
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_FALSE(flags().onLoaderStart);
}

TEST_F(InLevel, test_back_during_play_off_android_shows_the_dialog_at_once) {
  play(false);
  key(DeviceKey::Back);
  EXPECT_TRUE(dialogShown("ext_level"));
  EXPECT_FALSE(flags().ExitAdShow);
  EXPECT_TRUE(flags().BackPressed && flags().isBackground);
  EXPECT_EQ(controllers, ControllerLog{"SAVE_FUN 1"});
  tap("ext_level.exNo");
  EXPECT_FALSE(dialogShown("ext_level"));
  // Runs well past the 900 ms that the Android path waits, so a continuation wrongly started here
  // would have brought the dialog back.
  stage->advance(3000);
  EXPECT_FALSE(dialogShown("ext_level"));
}

// What play does to its lock while the dialog is up, and what No then leaves.
struct LockCase {
  const char* name;
  bool lockedBefore;
  // Runs while the dialog is up; left empty when play does not touch its lock in that time.
  std::function<void(MainClass&)> duringDialog;
  bool lockedAfterNo;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `LockCase`. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.name;
}

// Uses `WithParamInterface` because `InLevel` already derives from `testing::Test`;
// `TestWithParam` would bring in that base a second time.
class ExitDialogLock : public InLevel, public testing::WithParamInterface<LockCase> {};

TEST_P(ExitDialogLock, test_no_gives_play_its_own_lock_back) {
  const LockCase& c = GetParam();
  play(true);
  if (c.lockedBefore) shell->Main_DisabledFunc();
  key(DeviceKey::Back);
  until([&] { return dialogShown("ext_level"); });
  EXPECT_FALSE(locked()) << "the dialog takes taps";
  if (c.duringDialog) c.duringDialog(*shell);
  // Play's calls while the dialog is up change only what No will restore, not the live lock. In
  // "taken_behind_the_dialog" input starts unlocked, `Main_DisabledFunc` leaves it unlocked here,
  // and after No it is locked.
  EXPECT_FALSE(locked()) << "the dialog still takes taps";
  // A second key while the dialog is up sets it up again; it must not take the dialog's own
  // unlocked input for play's.
  key(DeviceKey::Back);
  tap("ext_level.exNo");
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_EQ(locked(), c.lockedAfterNo);
}

// The last argument turns each case's name into the test's name, so names may hold only letters,
// digits and underscores and must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Shell, ExitDialogLock,
    testing::Values(LockCase{"unlocked_stays_unlocked", false, {}, false},
                    LockCase{"locked_is_locked_again", true, {}, true},
                    LockCase{"released_behind_the_dialog", true,
                             [](MainClass& s) { s.Main_EnabledFunc(); }, false},
                    LockCase{"taken_behind_the_dialog", false,
                             [](MainClass& s) { s.Main_DisabledFunc(); }, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The loader holds the lock itself from before the key. The dialog lifts it for its own buttons,
// No puts it back, and only the title page releases it for good.
TEST_F(ShellTest, test_no_during_the_loader_keeps_its_input_locked) {
  start();
  untilLabel("mainloadmc", "a3");
  ASSERT_TRUE(locked());
  key(DeviceKey::Back);
  EXPECT_FALSE(locked());
  tap("ext_level.exNo");
  EXPECT_TRUE(locked());
  untilLabel("root", "a2");
  EXPECT_FALSE(locked());
}

TEST_F(InLevel, test_no_during_the_level_complete_sequence_keeps_input_locked) {
  play(true);
  fake()->startSequence();
  stage->advance(200);
  key(DeviceKey::Back);
  // Checked straight after the key, with no wait: once the sequence has started, the dialog does
  // not wait for an interstitial even on Android.
  ASSERT_TRUE(dialogShown("ext_level"));
  tap("ext_level.exNo");
  EXPECT_TRUE(locked()) << "Home must not skip the sequence";
  until([&] { return std::count(controllers.begin(), controllers.end(), "FINAL_PAGE_FUN 1"); });
  EXPECT_FALSE(locked());
}

TEST_F(InLevel, test_a_key_while_the_dialog_is_up_leaves_no_dialog_for_later) {
  play(true);
  key(DeviceKey::Back);
  until([&] { return dialogShown("ext_level"); });
  key(DeviceKey::Back);
  // A raised `ExitAdShow` would make the next ad continuation open the dialog, and here that
  // continuation belongs to the level-complete sequence.
  EXPECT_FALSE(flags().ExitAdShow);
  tap("ext_level.exNo");
  // The level-complete sequence asks for its interstitial; its continuation shows the final page
  // and nothing else.
  fake()->startSequence();
  until([&] { return std::count(controllers.begin(), controllers.end(), "FINAL_PAGE_FUN 1"); });
  controllers.clear();
  stage->advance(3000);
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_TRUE(controllers.empty()) << "no record of the finished room";
}

// Back is pressed at 0 ms and the room is left at 100 ms, long before the dialog is due at 900 ms.
// The further 1000 ms passes that moment, so a dialog still pending would show.
TEST_F(InLevel, test_leaving_the_room_before_the_dialog_came_drops_it) {
  play(true);
  key(DeviceKey::Back);
  stage->advance(100);
  shell->Level_next();  // Home -> Yes while the interstitial is asked for
  stage->advance(1000);
  EXPECT_FALSE(dialogShown("ext_level"));
  EXPECT_FALSE(flags().ExitAdShow);
  // Back in a room, the next continuation is the level-complete sequence's: no dialog comes.
  enterLevel(1);
  untilLabel("Loadpan_mc", "a1");
  fake()->startSequence();
  until([&] { return std::count(controllers.begin(), controllers.end(), "FINAL_PAGE_FUN 1"); });
  stage->advance(1000);
  EXPECT_FALSE(dialogShown("ext_level"));
}

TEST_F(InLevel, test_back_after_an_escape_started_shows_the_dialog_at_once_without_an_ad) {
  play(true);
  // Set by hand to put the shell in the state of an escape under way without playing the level
  // through.
  flags().LevelCompletbg = true;
  key(DeviceKey::Back);
  EXPECT_TRUE(dialogShown("ext_level"));
  EXPECT_EQ(ads.count("showInterstitial"), 0);
  EXPECT_EQ(controllers, ControllerLog{"SAVE_FUN 1"});
  tap("ext_level.exNo");
  EXPECT_FALSE(dialogShown("ext_level"));
  // `play` emptied the ad log, so this one request comes from No, which restores the banner on the
  // game screen.
  EXPECT_EQ(ads.count("loadBanner"), 1);
  EXPECT_FALSE(device.exited());
}

TEST_F(InLevel, test_background_saves_stops_sounds_and_coming_back_clears_the_pause) {
  play(true);
  device.handlers().activated();
  EXPECT_TRUE(device.awake());
  device.handlers().deactivated();
  EXPECT_TRUE(flags().GAME_DEACTIVE);
  // The order matters to this comparison: the controller hears of the deactivation first and is
  // asked for its record second.
  EXPECT_EQ(controllers, (ControllerLog{"onDeactivate 1", "SAVE_FUN 1"}));
  EXPECT_EQ(sound.stops, 1);
  EXPECT_EQ(ads.calls(), std::vector<std::string>{"disposeInterstitial"});
  device.handlers().resumed();
  EXPECT_FALSE(flags().GAME_DEACTIVE || flags().isBackground || flags().BackPressed);
  // The disposed interstitial is loaded again on the game screen before any escape.
  EXPECT_FALSE(flags().addisposed);
  EXPECT_EQ(ads.count("loadInterstitial"), 1);
}

// Enters the level by hand instead of through `play`, which returns only when the curtain has
// already finished.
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

// The continuation of the interstitial asked for at the loader's "a4" moves on to the title page
// only if nothing has frozen the loader by then; a frozen loader goes on once it is resumed.
struct LoaderFreeze {
  const char* name;
  double atMs;      // after the interstitial request
  bool exitDialog;  // frozen by the exit dialog, else by going to the background
};

void PrintTo(const LoaderFreeze& c, std::ostream* os) {
  *os << c.name;
}

class LoaderContinuation : public ShellTest, public testing::WithParamInterface<LoaderFreeze> {};

TEST_P(LoaderContinuation, test_a_frozen_loader_is_not_left_behind) {
  const LoaderFreeze& c = GetParam();
  start(/*android=*/true);
  untilLabel("mainloadmc", "a4");
  // Makes sure the request went out in the frame that reached "a4", so that `atMs` really counts
  // from the request.
  ASSERT_EQ(ads.calls().back(), "showInterstitial");
  stage->advance(c.atMs);
  if (c.exitDialog)
    key(DeviceKey::Back);
  else
    device.handlers().deactivated();
  EXPECT_FALSE(clip("mainloadmc")->isPlaying());
  // On Android the title page normally follows 1000 ms after the request. The earlier freeze gives
  // 100 + 1500 = 1600 ms and the later one 2300 ms, so both are past it and only the freeze can
  // hold the loader back.
  stage->advance(1500);
  ASSERT_EQ(label("root"), "a1") << "the loader stays frozen where it is";
  if (c.exitDialog)
    tap("ext_level.exNo");
  else
    device.handlers().resumed();
  EXPECT_FALSE(flags().LoadOnce || flags().OnLoaderComplete);
  EXPECT_TRUE(clip("mainloadmc")->isPlaying());
  untilLabel("root", "a2");
  EXPECT_FALSE(locked());
}

// Crosses the two ways to freeze with a moment on each side of the continuation. Both 100 and 800
// ms lie before the title page is due at 1000 ms.
INSTANTIATE_TEST_SUITE_P(
    Shell, LoaderContinuation,
    testing::Values(LoaderFreeze{"dialog_before_the_continuation", 100, true},
                    LoaderFreeze{"dialog_after_the_continuation", 800, true},
                    LoaderFreeze{"background_before_the_continuation", 100, false},
                    LoaderFreeze{"background_after_the_continuation", 800, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Off Android no ad continuation is involved: the loader gets to the title page by playing to its
// own end, so coming back has to set the clip itself moving again.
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
