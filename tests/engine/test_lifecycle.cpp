// The level's life: start page, new game, continue, Home, the final page and the ways out.
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

using Lifecycle = EngineTest;

TEST_F(Lifecycle, NewGameShowsTheFirstSceneWithNoArrowAndPlaysTheIntro) {
  create();
  EXPECT_EQ(levelClip->currentLabel(), "PLAYPAGE");
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 1);
  newGame();
  EXPECT_EQ(levelClip->currentLabel(), "a1");
  EXPECT_EQ(hit(1), 1);
  for (const char* arrow : {"RightBtn", "LeftBtn", "UpBtn", "DownBtn"})
    EXPECT_FALSE(at(arrow)->visible()) << arrow;
  EXPECT_TRUE(shell->flags().GAME_STARTED);
  EXPECT_EQ(field("GME_FRAME"), 2);
}

TEST_F(Lifecycle, ALeaveLevelDialogLeftOpenDoesNotCarryIntoTheNextGame) {
  create();
  shell->flags().HOME_PRESSED = true;  // Home pressed in an earlier game, never answered
  newGame();
  EXPECT_FALSE(shell->flags().HOME_PRESSED);
  wait(1000);
  EXPECT_EQ(field("Score"), 7);
}

TEST_F(Lifecycle, NewGameOnAStartPageThatOfferedContinueStartsAfreshButKeepsScoreAndTime) {
  store().data = recordOf([](LevelState& s) {
    s.HIT_ID_ARR[5] = 1;
    s.OBJECTTAKE_ARR[2] = 1;
    s.GME_ARRAY = {2};
    s.Score = 700;
    s.TIMECNT = 100;
  });
  create();
  ASSERT_EQ(at("LOADBTN")->currentFrame(), 2);
  newGame();
  EXPECT_EQ(hit(5), 0);
  EXPECT_TRUE(engine().state().GME_ARRAY.empty());
  EXPECT_EQ(field("Score"), 700);
  EXPECT_EQ(field("TIMECNT"), 100);
  EXPECT_EQ(store().size(), 0);
}

TEST_F(Lifecycle, TheFinalPageShowsTheScoreResetsAndClearsTheStore) {
  newGame();
  wait(3000);
  engine().SAVE_FUN();
  int preloads = shell->preloads;
  // The shell's end of the level-complete sequence.
  engine().REMOVE_LIST();
  EXPECT_FALSE(shell->flags().GAME_STARTED);
  EXPECT_FALSE(at("PAN_MC.CONT_MC.md1")->hasListener(PointerKind::Press, "PAN_DOWN_FUN"));
  shell->Main_DisabledFunc();
  engine().FINAL_PAGE_FUN();
  EXPECT_EQ(levelClip->currentLabel(), "FinalPage");
  EXPECT_EQ(at("total_txt")->text(), "21");
  EXPECT_FALSE(locked());
  EXPECT_EQ(field("TIMECNT"), 480);
  EXPECT_EQ(field("Score"), 21);
  EXPECT_EQ(hit(1), 0);  // reset
  EXPECT_EQ(store().size(), 0);
  // Run by the shell and again by the frame's own script: the shell is asked twice.
  EXPECT_EQ(shell->preloads, preloads + 2);
  wait(3000);
  EXPECT_EQ(field("Score"), 21);  // the ticks have stopped
  EXPECT_TRUE(at("again_btn")->handCursor());
  EXPECT_TRUE(at("NextLevel")->handCursor());
}

TEST_F(Lifecycle, PlayAgainShowsTheStartPageWithNothingToContinue) {
  newGame();
  engine().REMOVE_LIST();
  engine().FINAL_PAGE_FUN();
  click("again_btn");
  frames(1);
  EXPECT_EQ(levelClip->currentLabel(), "PLAYPAGE");
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 1);
  newGame();
  EXPECT_EQ(levelClip->currentLabel(), "a1");
  wait(1000);
  EXPECT_EQ(field("TIMECNT"), 479);
}

TEST_F(Lifecycle, AnAppSentAwayOnTheFinalPageLeavesARecordToContinue) {
  newGame();
  wait(2000);
  engine().REMOVE_LIST();
  engine().FINAL_PAGE_FUN();
  engine().SAVE_FUN();  // deactivation
  EXPECT_EQ(store().data.size(), 17u);
  EXPECT_EQ(store().data.at("Score"), 14);
  EXPECT_EQ(store().data.at("GME_FRAME"), 2);
  click("again_btn");
  frames(1);
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 1);  // play again clears it
  engine().SAVE_FUN();
  create();
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 2);
}

TEST_F(Lifecycle, NextLevelReleasesTheControllerAndShowsTheLevelSelectPage) {
  newGame();
  engine().REMOVE_LIST();
  engine().FINAL_PAGE_FUN();
  shell->flags().HOME_PRESSED = true;
  click("NextLevel");
  EXPECT_EQ(shell->released, std::vector<int>{1});
  EXPECT_EQ(shell->levelNext, 1);
  EXPECT_FALSE(shell->flags().HOME_PRESSED);
  EXPECT_FALSE(shell->flags().GAME_STARTED);
  EXPECT_EQ(store().size(), 0);
}

TEST_F(Lifecycle, AGameSavedAfterItsEscapeBeganEndsOnTheFinalPage) {
  continueWith([](LevelState& s) {
    s.HIT_ID_ARR[1] = 1;
    s.HIT_ID_ARR[21] = 1;
    s.OBJECTTAKE_ARR[9] = 1;  // used on the hatch
    s.HIT_ID_ARR[22] = 1;
    s.HIT_ID_ARR[23] = 1;
    s.Score = 350;
  });
  frames(3);
  EXPECT_EQ(levelClip->currentLabel(), "FinalPage");
  EXPECT_FALSE(shell->flags().GAME_STARTED);
  EXPECT_EQ(at("total_txt")->text(), "350");
  EXPECT_FALSE(locked());
}

TEST_F(Lifecycle, TheEscapeLocksHidesTheWayBackAndFlagsTheLevelComplete) {
  continueWith([](LevelState& s) {
    s.HIT_ID_ARR[1] = 1;
    s.HIT_ID_ARR[21] = 1;
    s.OBJECTTAKE_ARR[9] = 1;  // used on the hatch
    s.HIT_ID_ARR[22] = 1;     // the hatch has closed itself: the door plays
    s.GME_BTNARR[2][1] = 1;
  });
  frames(3);
  EXPECT_EQ(hit(23), 1);
  EXPECT_FALSE(at("RightBtn")->visible());
  EXPECT_FALSE(at("LeftBtn")->visible());
  EXPECT_TRUE(locked());
  EXPECT_TRUE(shell->flags().LevelCompletbg);
  wait(1000);
  EXPECT_EQ(at("Clip1.m4.m4_2.door")->currentLabel(), "a3");  // waiting for the shell's sequence
}

TEST_F(Lifecycle, FromTheEscapeToTheFinalPageInputStaysLockedAndNoArrowShows) {
  // The hatch's view is open and closes itself: the door plays the escape, and the closing runs
  // the scene script again, whose rules would show the way on and release the lock.
  continueWith([](LevelState& s) {
    s.HIT_ID_ARR[1] = 1;
    s.HIT_ID_ARR[21] = 1;
    s.OBJECTTAKE_ARR[9] = 1;  // used on the hatch
    s.GME_BTNARR[2][1] = 1;
    s.GME_TOPCOUNT = 4;
    s.GME_ID = 3;
  });
  EXPECT_TRUE(at("DownBtn")->visible());
  wait(1000);
  ASSERT_EQ(hit(23), 1);
  auto held = [this] {
    for (const char* arrow : {"RightBtn", "LeftBtn", "UpBtn", "DownBtn"})
      EXPECT_FALSE(at(arrow)->visible()) << arrow;
    EXPECT_TRUE(locked());
  };
  held();
  host().EnabledFunc();  // a script's release, a flight's end
  host().BTN_VISIBLE_FUN();
  held();
  engine().REMOVE_LIST();
  engine().FINAL_PAGE_FUN();
  EXPECT_FALSE(locked());
  click("again_btn");
  frames(1);
  newGame();  // the next game locks and releases as ever
  host().DisabledFunc();
  host().EnabledFunc();
  EXPECT_FALSE(locked());
}

}  // namespace
}  // namespace escape::test
