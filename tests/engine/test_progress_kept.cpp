// No progress lost to timing: a solved step whose end waits on a delay keeps what it has made
// certain once the player leaves its view, and every record written meanwhile holds it, while a
// player who waits sees the step end as it always did.
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

class ProgressKept : public EngineTest {
 protected:
  void open(const std::string& spot) {
    click(spot);
    frames(2);
  }
  /// Hit flag h of the record in the store.
  int saved(int h) { return store().data.at("HIT_ID_ARR").at(h).get<int>(); }
  /// The app opened again on the store as it is, and continued from its start page.
  void relaunchAndContinue() {
    create();
    LevelEngineProbe::continueGame(engine());
    frames(2);
  }
};

TEST_F(ProgressKept, ARecordWrittenWhileAViewWaitsToCloseItselfHoldsItsFlag) {
  continueIn(2, {2}, {1});
  open("Clip1.m2");
  drag("PAN_MC.CONT_MC.md1", "Clip1.m2.m2_1.hitMc");
  frames(5);
  ASSERT_EQ(at("Clip1.m2.m2_1")->currentLabel(), "a3");  // it closes itself 300 ms from now
  engine().SAVE_FUN();                                   // the app is sent away
  EXPECT_EQ(saved(4), 1);
  // For the player who stays, the view closes on time and records the flag then.
  EXPECT_EQ(hit(4), 0);
  wait(300);
  frames(1);
  EXPECT_EQ(field("GME_TOPCOUNT"), 0);
  EXPECT_EQ(hit(4), 1);

  // Opened again from the record: the room as the step leaves it, its view closed.
  relaunchAndContinue();
  EXPECT_EQ(field("GME_TOPCOUNT"), 0);
  EXPECT_EQ(hit(4), 1);
  wait(600);
  EXPECT_EQ(field("GME_TOPCOUNT"), 0);
}

TEST_F(ProgressKept, ARecordWrittenWhileAWheelSetOpensHoldsItsResultAndTheItemItUsesUp) {
  continueIn(2, {6}, {5});
  open("Clip1.m3");
  click("Clip1.m3.m3_1.clickmc");
  frames(1);
  click("Clip1.m3.m3_1.c1");
  click("Clip1.m3.m3_1.c2");
  click("Clip1.m3.m3_1.c2");  // 2 3: the lock opens 300 ms from now and records flag 8
  ASSERT_TRUE(locked());
  engine().SAVE_FUN();
  EXPECT_EQ(saved(8), 1);
  EXPECT_EQ(store().data.at("GME_ARRAY"), Json::array());
  EXPECT_EQ(hit(8), 0);
  EXPECT_EQ(field("GME_ARRAY"), Json::array({5}));

  relaunchAndContinue();
  EXPECT_EQ(at("Clip1.m3.m3_1")->currentLabel(), "a4");
  EXPECT_TRUE(at("Clip1.m3.m3_1.obj2_0")->handCursor());  // the reward is offered
  EXPECT_EQ(field("GME_ARRAY"), Json::array());
}

TEST_F(ProgressKept, AnOrderSolvedAndLeftBeforeItsDelayEndsKeepsItsResultAndTheSceneShowsIt) {
  continueIn(4, {15});
  open("Clip3.m13");
  click("Clip3.m13.m13_1.clickmc");
  frames(1);
  for (int k : {1, 2, 2}) {
    click("Clip3.m13.m13_1.c" + std::to_string(k));
    wait(400);
  }
  click("Clip3.m13.m13_1.c1");
  wait(350);  // the glow has freed the view; the solve's segment comes at 700 ms
  ASSERT_FALSE(locked());
  ASSERT_EQ(hit(17), 0);
  click("DownBtn");
  EXPECT_EQ(hit(17), 1);
  frames(2);
  EXPECT_EQ(hit(18), 1);  // the statue, which waits on the solve, has played at once
  EXPECT_EQ(at("Clip3.m13.m13_2")->currentLabel(), "a2");
  // The delay and the turns end with the view gone: nothing reopens, nothing is looked up.
  wait(2500);
  EXPECT_EQ(field("GME_TOPCOUNT"), 0);
  EXPECT_FALSE(locked());
}

TEST_F(ProgressKept, AViewClosedByHandBeforeItClosesItselfLeavesTheNextViewOpen) {
  continueIn(2, {2}, {1});
  open("Clip1.m2");
  drag("PAN_MC.CONT_MC.md1", "Clip1.m2.m2_1.hitMc");
  frames(5);
  ASSERT_EQ(at("Clip1.m2.m2_1")->currentLabel(), "a3");
  click("DownBtn");
  EXPECT_EQ(hit(4), 1);  // recorded as the view closed
  frames(1);
  open("Clip1.m3");  // another view, opened before the first one's delay has ended
  ASSERT_EQ(field("GME_TOPCOUNT"), 3);
  wait(400);
  EXPECT_EQ(field("GME_TOPCOUNT"), 3);  // the delay belonged to the view that was closed
}

// The steps under way by the fate of their anchors.
TEST(StepsUnderWay, AStepEndsOnceEitherAtItsEndOrWhenItsAnchorIsLeft) {
  std::unique_ptr<Library> library = TestLevel_library();
  Stage stage(*library);
  ClipPtr level = stage.instantiate("Level1");
  level->stopAt("a1");
  ClipPtr scene = level->child("Clip1");
  ASSERT_TRUE(scene);
  ClipPtr stays = stage.instantiate("TL_View13");
  ClipPtr moves = stage.instantiate("TL_View13");
  ClipPtr dropped = stage.instantiate("TL_View13");

  StepsUnderWay steps;
  int kept = steps.add(stays, {{1}, {}});
  steps.add(moves, {{2}, {}});
  steps.add(dropped, {{3}, {}});
  steps.add(scene, {{4}, {5}});
  int unanchored = steps.add(nullptr, {{6}, {}});
  EXPECT_EQ(steps.outcomes().size(), 5U);

  moves->stopAt("a2");  // the view left its label
  dropped.reset();      // the view was thrown away
  level->stopAt("a2");  // the scene was left
  std::vector<Outcome> left = steps.takeLeft();
  ASSERT_EQ(left.size(), 3U);
  EXPECT_EQ(left[0].flags, std::vector<int>{2});
  EXPECT_EQ(left[1].flags, std::vector<int>{3});
  EXPECT_EQ(left[2].usedUp, std::vector<int>{5});
  EXPECT_TRUE(steps.takeLeft().empty());

  EXPECT_TRUE(steps.finish(kept));
  EXPECT_FALSE(steps.finish(kept));
  EXPECT_TRUE(steps.finish(unanchored));
  EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace escape::test
