// Scenes and zoom views: the arrows, opening and closing views, sub-views, completion and the
// re-arm pass, and continuing with a view open.
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

class Scenes : public EngineTest {
 protected:
  bool armed(const std::string& spot) {
    ClipPtr s = at(spot);
    return s->handCursor() && s->hasListener(PointerKind::Click, "ZOOM_PRESS_FUN");
  }
  std::vector<std::string> shownArrows() {
    std::vector<std::string> shown;
    for (const char* a : {"RightBtn", "LeftBtn", "UpBtn", "DownBtn"})
      if (at(a)->visible()) shown.push_back(a);
    return shown;
  }
  void open(const std::string& spot) {
    click(spot);
    frames(2);
  }
};

using Names = std::vector<std::string>;

TEST_F(Scenes, TheArrowsFollowTheTablesAndLeadToTheirScenes) {
  continueIn(3);
  EXPECT_EQ(shownArrows(), (Names{"RightBtn", "LeftBtn"}));
  click("RightBtn");
  frames(1);
  EXPECT_EQ(levelClip->currentLabel(), "a3");
  EXPECT_EQ(field("GME_FRAME"), 4);
  EXPECT_EQ(shownArrows(), Names{"LeftBtn"});
  click("LeftBtn");
  click("LeftBtn");
  frames(1);
  EXPECT_EQ(levelClip->currentLabel(), "a1");
  EXPECT_TRUE(shownArrows().empty());  // shut in until the door is open
  LevelEngineProbe::arrowClick(engine(),
                               *at("UpBtn"));  // the up arrow does nothing, wherever it is
  EXPECT_EQ(levelClip->currentLabel(), "a1");
}

TEST_F(Scenes, AZoomViewComesToTheFrontShowsOnlyTheDownArrowAndGoesBackOnClose) {
  continueIn(3);
  ClipPtr scene = at("Clip2");
  ClipPtr vending = at("Clip2.m7");
  int index = scene->childIndex(*vending);
  open("Clip2.m7");
  EXPECT_EQ(vending->currentFrame(), 2);
  EXPECT_EQ(scene->childIndex(*vending), scene->numChildren() - 1);
  EXPECT_EQ(field("GME_TOPCOUNT"), 7);
  EXPECT_EQ(field("GME_ID"), index);
  EXPECT_EQ(shownArrows(), Names{"DownBtn"});
  EXPECT_FALSE(armed("Clip2.m7"));
  click("DownBtn");
  EXPECT_EQ(vending->currentFrame(), 1);
  EXPECT_EQ(scene->childIndex(*vending), index);
  EXPECT_EQ(field("GME_TOPCOUNT"), 0);
  frames(1);  // the scene script runs again and re-arms
  EXPECT_TRUE(armed("Clip2.m7"));
  EXPECT_EQ(shownArrows(), (Names{"RightBtn", "LeftBtn"}));
}

TEST_F(Scenes, ContinuingWithAViewOpenShowsItOnTopWithOnlyTheDownArrow) {
  continueWith([](LevelState& s) {
    s.HIT_ID_ARR[1] = 1;
    s.GME_FRAME = 2;
    s.GME_TOPCOUNT = 3;
    s.GME_ID = 2;
  });
  ClipPtr scene = at("Clip1");
  ClipPtr safe = at("Clip1.m3");
  EXPECT_EQ(safe->currentFrame(), 2);
  EXPECT_EQ(scene->childIndex(*safe), scene->numChildren() - 1);
  EXPECT_EQ(at("Clip1.m3.m3_1")->currentLabel(), "a1");
  EXPECT_EQ(shownArrows(), Names{"DownBtn"});
  EXPECT_FALSE(armed("Clip1.m1"));  // the rest of the scene waits for the view to close
  click("DownBtn");
  frames(1);
  EXPECT_EQ(scene->childIndex(*safe), 2);
  EXPECT_TRUE(armed("Clip1.m1"));
  EXPECT_TRUE(armed("Clip1.m3"));
}

TEST_F(Scenes, InASubViewTheDownArrowFirstLeavesTheSubViewThenTheZoomView) {
  continueIn(2);
  open("Clip1.m3");
  ClipPtr view = at("Clip1.m3.m3_1");
  click("Clip1.m3.m3_1.clickmc");
  EXPECT_EQ(view->currentLabel(), "a2");
  EXPECT_EQ(field("DOWN_CLIP"), view->path());
  at("Clip1.m3.m3_1.c1")->nextFrame();
  click("DownBtn");
  EXPECT_EQ(view->currentLabel(), "a1");
  EXPECT_EQ(field("DOWN_CLIP"), nullptr);
  EXPECT_EQ(field("GME_TOPCOUNT"), 3);
  EXPECT_TRUE(at("Clip1.m3.m3_1.clickmc")->handCursor());
  click("Clip1.m3.m3_1.clickmc");
  frames(1);
  EXPECT_EQ(at("Clip1.m3.m3_1.c1")->currentFrame(), 1);  // the wheels start afresh
  click("DownBtn");
  click("DownBtn");
  EXPECT_EQ(field("GME_TOPCOUNT"), 0);
  EXPECT_EQ(at("Clip1.m3")->currentFrame(), 1);
}

TEST_F(Scenes, ASpotThatBecameCompleteWhileOpenStopsReactingWhenClosed) {
  continueIn(2);
  open("Clip1.m1");
  click("Clip1.m1.m1_1.clickmc");
  frames(6);
  click("Clip1.m1.m1_1.obj1_0");
  wait(600);
  EXPECT_FALSE(armed("Clip1.m1"));  // not yet judged: the view is open
  click("DownBtn");
  frames(1);
  EXPECT_EQ(field("COMPLETE_ARR")[1], 1);
  EXPECT_FALSE(armed("Clip1.m1"));
  EXPECT_FALSE(at("Clip1.m1")->hasListener(PointerKind::Click, "ZOOM_PRESS_FUN"));
  EXPECT_TRUE(armed("Clip1.m2"));
  EXPECT_EQ(at("Clip1.m1.m1_2")->currentLabel(), "a2");
  EXPECT_FALSE(at("Clip1.m1.m1_2.obj1_0")->visible());
}

TEST_F(Scenes, AReopenedSpotIsArmedAtOnceWithNoViewOpenElseWhenTheViewCloses) {
  continueIn(4, {3});                // the door is open: its scratches are the chalkboard's clue
  ASSERT_FALSE(armed("Clip3.m14"));  // complete when the level starts
  open("Clip3.m12");
  click("Clip3.m12.m12_1.clickmc");
  frames(1);
  for (int k : {4, 3, 2, 1}) click("Clip3.m12.m12_1.c" + std::to_string(k));
  EXPECT_EQ(at("Clip3.m12.m12_1.c3")->currentFrame(), 2);  // the mark stays
  wait(600);  // solved: its final state reopens the lockbox while the view is open
  ASSERT_EQ(at("Clip3.m12.m12_1")->currentLabel(), "a4");
  EXPECT_EQ(field("COMPLETE_ARR")[14], 0);
  EXPECT_FALSE(armed("Clip3.m14"));
  click("DownBtn");
  frames(1);
  EXPECT_TRUE(armed("Clip3.m14"));
  host().setCompleteFlag(14, 1);
  host().rearmScene();
  EXPECT_FALSE(armed("Clip3.m14"));
  host().setCompleteFlag(14, 0);
  host().rearmScene();
  EXPECT_TRUE(armed("Clip3.m14"));  // a re-arm with no view open arms it at once
}

TEST_F(Scenes, ADelayedCloseAfterTheViewWasClosedByHandClosesNothingButStillCounts) {
  continueIn(2, {2}, {1});
  open("Clip1.m2");
  drag("PAN_MC.CONT_MC.md1", "Clip1.m2.m2_1.hitMc");
  frames(5);  // the lock opens at "a3", whose auto-close is now pending
  ASSERT_EQ(at("Clip1.m2.m2_1")->currentLabel(), "a3");
  click("DownBtn");
  frames(1);
  ASSERT_EQ(field("GME_TOPCOUNT"), 0);
  wait(400);
  EXPECT_EQ(hit(4), 1);
  EXPECT_FALSE(locked());
  EXPECT_EQ(field("GME_TOPCOUNT"), 0);
  EXPECT_EQ(levelClip->currentLabel(), "a1");
  EXPECT_EQ(shownArrows(), Names{"RightBtn"});  // the open door showed the way on
  EXPECT_EQ(field("GME_BTNARR")[2][1], 1);
}

TEST_F(Scenes, AWrongClickLeavesTheOrderPuzzleUnsolvableUntilItIsArmedAgain) {
  continueWith([](LevelState& s) {
    s.GME_FRAME = 3;
    s.HIT_ID_ARR[1] = 1;
    s.HIT_ID_ARR[14] = 1;  // the clue: the picture is uncovered
    s.COMPLETE_ARR[9] = 0;
  });
  auto press = [&](int k) {
    click("Clip2.m9.m9_1.c" + std::to_string(k));
    wait(400);  // the glow holds the lock for 300 ms
  };
  open("Clip2.m9");
  click("Clip2.m9.m9_1.clickmc");
  frames(1);
  for (int k : {2, 1, 2, 3, 1}) press(k);
  EXPECT_EQ(hit(15), 0);
  EXPECT_EQ(field("Z9_CLICK_COUNT"), 5);
  click("DownBtn");
  frames(1);
  open("Clip2.m9");
  click("Clip2.m9.m9_1.clickmc");
  frames(1);
  for (int k : {1, 2, 3, 1}) press(k);
  EXPECT_EQ(hit(15), 1);
  wait(500);
  EXPECT_EQ(at("Clip2.m9.m9_1")->currentLabel(), "a4");
  EXPECT_FALSE(locked());
}

}  // namespace
}  // namespace escape::test
