// The hint, Home and no-network overlays, the close button of the close-up window, and that a
// released controller does nothing afterwards.
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

// Adds one switch to the engine fixture: tests take the network away and bring it back during
// play, then move the clock with wait() to see what the controller had scheduled.
class Overlays : public EngineTest {
 protected:
  void network(bool on) { services.network.setOnline(on); }
};

TEST_F(Overlays, TheHintOpensTheWalkthroughEveryTimeAndHidesTheVideoBadge) {
  newGame();
  // Counted from here, after the new game has started, so the difference below is the two hint
  // clicks alone.
  int clicks = shell->clicks;
  click("HINT_BTN");
  click("HINT_BTN");
  EXPECT_EQ(services.browser.opened(),
            (std::vector<std::string>{"walkthrough 1", "walkthrough 1"}));
  EXPECT_FALSE(shell->flags().HINT_PRESSED);
  EXPECT_FALSE(at("watch_vid")->visible());
  EXPECT_EQ(shell->clicks, clicks + 2);
}

TEST_F(Overlays, LosingTheNetworkPausesAtOnceAndShowsThePopupASecondLater) {
  newGame();
  network(false);
  EXPECT_TRUE(shell->flags().gameInterPause);
  Json score = field("Score");
  // 990 ms and then 20 ms more put the two checks on either side of the 1000 ms delay.
  wait(990);
  EXPECT_FALSE(at("popUp")->visible());
  wait(20);
  EXPECT_TRUE(at("popUp")->visible());
  // Three seconds of play would add 21 points at 7 a second, so an unchanged score shows that the
  // pause holds under the popup.
  wait(3000);
  EXPECT_EQ(field("Score"), score);
  network(true);
  EXPECT_FALSE(at("popUp")->visible());
  EXPECT_FALSE(shell->flags().gameInterPause);
  EXPECT_EQ(shell->adsDestroyed, 1);
  EXPECT_EQ(shell->bannersNew, 1);
  // One second adds one tick of 7: the ticks resume, and the seconds spent paused are not made up.
  wait(1000);
  EXPECT_EQ(field("Score"), score.get<int>() + 7);
}

TEST_F(Overlays, TheNetworkBackWithinTheSecondShowsNoPopup) {
  newGame();
  network(false);
  // The network is back at 500 ms; the next wait ends 1100 ms after the loss, past the moment the
  // popup was due.
  wait(500);
  network(true);
  EXPECT_FALSE(shell->flags().gameInterPause);
  wait(600);
  EXPECT_FALSE(at("popUp")->visible());
  network(false);  // a later loss still shows it
  wait(1010);
  EXPECT_TRUE(at("popUp")->visible());
}

TEST_F(Overlays, OfflineOnTheStartPageNothingHappens) {
  // No game is started here: the level stays on its start page, where a loss sets no pause even
  // once the popup's delay has gone by.
  create();
  network(false);
  wait(1500);
  EXPECT_FALSE(shell->flags().gameInterPause);
  EXPECT_EQ(levelClip->currentLabel(), "PLAYPAGE");
}

TEST_F(Overlays, OkOnThePopupSavesTheLevelThenQuits) {
  continueIn(3, {9}, {3});
  network(false);
  wait(1010);
  ASSERT_TRUE(at("popUp")->visible());
  // Emptied so that the seventeen keys found below can only come from the OK click.
  store().data.clear();
  int clicks = shell->clicks;
  click("popUp.okBtn");
  EXPECT_TRUE(services.device.exited());
  EXPECT_EQ(shell->clicks, clicks + 1);
  ASSERT_EQ(store().data.size(), 17u);
  EXPECT_EQ(store().data.at("GME_FRAME"), 3);
  EXPECT_EQ(store().data.at("GME_ARRAY"), Json::array({3}));
}

TEST_F(Overlays, HomeYesSavesReleasesAndTheLevelOffersContinueNextTime) {
  continueIn(3);
  wait(2000);
  click("HOME_BTN");
  EXPECT_TRUE(at("HomeMc")->visible());
  // Set to zero so that only the Yes click's writes count: one is expected, although the click
  // both saves and releases.
  store().writes = 0;
  click("HomeMc.hmeYesBtn");
  EXPECT_EQ(store().writes, 1);
  EXPECT_EQ(store().data.size(), 17u);
  EXPECT_EQ(shell->released, std::vector<int>{1});
  EXPECT_FALSE(shell->flags().HOME_PRESSED);
  EXPECT_FALSE(shell->flags().GAME_STARTED);
  EXPECT_EQ(stage->root()->currentLabel(), "a4");
  Json score = field("Score");
  wait(3000);
  EXPECT_EQ(field("Score"), score);  // released: its ticks are gone
  // A new controller on the same store finds the record that Home left, so its start page offers
  // to continue.
  create();
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 2);
  EXPECT_TRUE(at("LOADBTN")->handCursor());
}

TEST_F(Overlays, TheCloseButtonStaysWhileACloseUpIsShownWhateverTheArrowsDo) {
  continueIn(3, {}, {4});
  click("PAN_MC.CONT_MC.md4");
  ASSERT_EQ(at("IN_WIN_PAN")->currentLabel(), "a1");
  EXPECT_TRUE(at("CloseBtn")->visible());
  click("Clip2.m8");  // opening a zoom view (beside the window) refreshes the arrows
  frames(2);
  ASSERT_EQ(field("GME_TOPCOUNT"), 8);
  EXPECT_TRUE(at("CloseBtn")->visible());
  // DownBtn leaves the zoom view; the close-up is a separate window and keeps its button.
  click("DownBtn");
  frames(1);
  EXPECT_TRUE(at("CloseBtn")->visible());
  click("CloseBtn");
  EXPECT_FALSE(at("CloseBtn")->visible());
  EXPECT_EQ(at("IN_WIN_PAN")->currentLabel(), "empty");
  EXPECT_EQ(field("GME_IN_WIN_NUM"), 0);
  // With the window empty, the same arrow refresh must not bring the button back.
  click("Clip2.m8");
  frames(2);
  EXPECT_FALSE(at("CloseBtn")->visible());
}

TEST_F(Overlays, TakingWhatACloseUpHoldsRemovesItsItemAtOnceAndTheCloseUpStays) {
  continueIn(3, {7}, {4});  // the pouch, already untied
  click("PAN_MC.CONT_MC.md4");
  frames(2);
  ASSERT_EQ(at("IN_WIN_PAN.in_1")->currentLabel(), "a3");
  click("IN_WIN_PAN.in_1.obj5_0");
  // Checked with no frame run since the click: item 5 is in and item 4, the pouch, is already out,
  // while the window still shows the pouch's page.
  EXPECT_EQ(engine().state().GME_ARRAY, std::vector<int>{5});
  EXPECT_EQ(at("IN_WIN_PAN")->currentLabel(), "a1");
  // The note's close-up holds nothing to take out: it never removes its item.
  wait(600);
  click("CloseBtn");
  click("PAN_MC.CONT_MC.md5");
  frames(2);
  EXPECT_EQ(hit(6), 1);  // reading the note is the safe's clue
  // Runs the close-up check directly while the note's window is open; item 5 must stay in the
  // list.
  LevelEngineProbe::closeUpCheck(engine());
  EXPECT_EQ(engine().state().GME_ARRAY, std::vector<int>{5});
}

// What a controller schedules and registers does nothing once it is released.
TEST_F(Overlays, AReleasedControllerDoesNothingWhenItsDelaysAndEventsCome) {
  continueIn(2, {2}, {1});
  click("Clip1.m2");
  frames(2);
  drag("PAN_MC.CONT_MC.md1", "Clip1.m2.m2_1.hitMc");
  frames(5);  // "a3": the auto-close is pending
  ASSERT_EQ(at("Clip1.m2.m2_1")->currentLabel(), "a3");
  network(false);  // and the popup's delay
  engine().release();
  // Longer than both pending delays, 300 ms for the auto-close and 1000 ms for the popup, so
  // either would have acted by now. Hit 4 still unset and spot 2 still open show that the closing
  // did not go through.
  wait(1500);
  EXPECT_EQ(hit(4), 0);
  EXPECT_EQ(field("GME_TOPCOUNT"), 2);
  EXPECT_EQ(at("Clip1.m2")->currentFrame(), 2);
  EXPECT_FALSE(at("popUp")->visible());
  network(true);
  EXPECT_TRUE(shell->flags().gameInterPause);  // no longer listening
  EXPECT_EQ(shell->bannersNew, 0);
  Json score = field("Score");
  click("HOME_BTN");
  // Two seconds would be worth 14 points if the ticks still ran.
  wait(2000);
  EXPECT_FALSE(shell->flags().HOME_PRESSED);
  EXPECT_EQ(field("Score"), score);
}

TEST_F(Overlays, AReleasedControllersGlowAndSolveDelaysDoNothing) {
  continueWith([](LevelState& s) {
    s.GME_FRAME = 3;
    s.HIT_ID_ARR[1] = 1;
    s.HIT_ID_ARR[14] = 1;
    s.COMPLETE_ARR[9] = 0;
  });
  click("Clip2.m9");
  frames(2);
  click("Clip2.m9.m9_1.clickmc");
  frames(1);
  click("Clip2.m9.m9_1.c1");
  ASSERT_TRUE(locked());  // the glow holds the lock for 300 ms
  engine().release();
  wait(1000);
  // The glow's end would release the lock and take the glow off c1. Both remain long after its 300
  // ms, because a released controller lets the delay pass without acting.
  EXPECT_TRUE(locked());
  EXPECT_TRUE(at("Clip2.m9.m9_1.c1")->glow().has_value());
}

}  // namespace
}  // namespace escape::test
