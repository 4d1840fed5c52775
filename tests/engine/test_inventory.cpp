// The inventory panel: the order of the icons, pick-ups and their flight, items leaving the
// panel, and the scrolling bounds.
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

class Inventory : public EngineTest {
 protected:
  // Continues in the workshop (scene "a2") with the vending machine already paid, so that the
  // lens lies in the scene, the pouch in the drawer and the hammer in the machine's tray.
  void inWorkshop(std::vector<int> items = {}) {
    continueWith([&](LevelState& s) {
      s.GME_FRAME = 3;
      s.HIT_ID_ARR[1] = 1;
      s.HIT_ID_ARR[9] = 1;
      s.OBJECTTAKE_ARR[2] = 1;  // the coin that paid it
      for (int i : items) s.OBJECTTAKE_ARR[i] = 1;
      s.GME_ARRAY = items;
    });
  }
  std::vector<int> order() { return engine().state().GME_ARRAY; }
  ClipPtr md(int i) { return at("PAN_MC.CONT_MC.md" + std::to_string(i)); }
  bool atSlot(int i, int k) {
    ClipPtr slot = at("PAN_MC.CONT_MC.nn" + std::to_string(k));
    return md(i)->x() == slot->x() && md(i)->y() == slot->y();
  }
  bool atHome(int i) {
    return md(i)->x() == md(i)->value("dx") && md(i)->y() == md(i)->value("dy");
  }
  void pickInView(const std::string& spot, const std::string& pickUp) {
    click(spot);
    frames(2);
    click(pickUp);
    wait(600);
    click("DownBtn");
    frames(2);
  }
};

TEST_F(Inventory, PickUpsComeNewestFirstAndTheIconTakesTheFirstSlotWhenItsFlightEnds) {
  inWorkshop();
  click("Clip2.obj3_0");
  EXPECT_FALSE(at("Clip2.obj3_0")->visible());
  EXPECT_EQ(field("OBJECTTAKE_ARR")[3], Json::parse(R"(["", 1])"));
  EXPECT_EQ(order(), std::vector<int>{3});
  EXPECT_FALSE(atSlot(3, 0));  // the copy is still flying
  EXPECT_EQ(at("called")->currentFrame(), 3);
  wait(600);
  EXPECT_TRUE(atSlot(3, 0));
  EXPECT_EQ(at("called")->x(), 1000);
  EXPECT_EQ(at("called")->y(), 800);
  pickInView("Clip2.m6", "Clip2.m6.m6_1.obj4_0");
  pickInView("Clip2.m7", "Clip2.m7.m7_1.obj6_0");
  EXPECT_EQ(order(), (std::vector<int>{6, 4, 3}));
  EXPECT_TRUE(atSlot(6, 0));
  EXPECT_TRUE(atSlot(4, 1));
  EXPECT_TRUE(atSlot(3, 2));
}

TEST_F(Inventory, AnItemLeavingTheMiddleSendsItsIconHomeAndMovesTheLaterOnesUp) {
  inWorkshop({6, 4, 3});
  ASSERT_TRUE(atSlot(4, 1));
  host().OBJECT_SPLICE_FUN(4);
  EXPECT_EQ(order(), (std::vector<int>{6, 3}));
  EXPECT_TRUE(atHome(4));
  EXPECT_TRUE(atSlot(6, 0));
  EXPECT_TRUE(atSlot(3, 1));
  EXPECT_EQ(field("OBJECTTAKE_ARR")[4], Json::parse(R"(["", 1])"));  // still taken
  host().OBJECT_SPLICE_FUN(8);                                       // not in the order
  EXPECT_EQ(order(), (std::vector<int>{6, 3}));
}

TEST_F(Inventory, ScrollingStopsAtTheTopAndAtEightPagesDown) {
  inWorkshop({3});
  ClipPtr content = at("PAN_MC.CONT_MC");
  click("PAN_MC.Down_Arr");
  EXPECT_FALSE(locked());
  EXPECT_EQ(content->y(), 0);
  click("PAN_MC.Up_Arr");
  EXPECT_TRUE(locked());  // a page scrolls with input locked
  wait(600);
  EXPECT_FALSE(locked());
  EXPECT_EQ(content->y(), -399);
  content->setY(-3192);
  click("PAN_MC.Up_Arr");
  EXPECT_FALSE(locked());
  wait(600);
  EXPECT_EQ(content->y(), -3192);
  click("PAN_MC.Down_Arr");
  wait(600);
  EXPECT_EQ(content->y(), -3192 + 399);
}

TEST_F(Inventory, APickUpWhileScrolledDownReturnsThePanelToTheTop) {
  inWorkshop();
  at("PAN_MC.CONT_MC")->setY(-798);
  click("Clip2.obj3_0");
  wait(300);
  EXPECT_EQ(at("PAN_MC.CONT_MC")->y(), 0);
  EXPECT_FALSE(locked());
}

TEST_F(Inventory, ReenteringASceneHidesThePickUpsOfTakenItemsEvenWhenUsedUp) {
  continueWith([](LevelState& s) {
    s.GME_FRAME = 3;
    s.HIT_ID_ARR[1] = 1;
    s.OBJECTTAKE_ARR[3] = 1;  // the lens, taken and used up: not in the order
    s.HIT_ID_ARR[7] = 1;      // its use, on close-up 1
  });
  EXPECT_FALSE(at("Clip2.obj3_0")->visible());
  click("Clip2.m6");
  frames(2);
  EXPECT_TRUE(at("Clip2.m6.m6_1.obj4_0")->visible());
  EXPECT_TRUE(at("Clip2.m6.m6_1.obj4_0")->handCursor());
}

TEST_F(Inventory, ANewGameStartsWithAnEmptyPanelAndContinueLaysOutTheSavedOrder) {
  newGame();
  EXPECT_TRUE(order().empty());
  for (int i = 1; i <= 9; ++i) EXPECT_TRUE(atHome(i)) << i;
  inWorkshop({7, 2});
  EXPECT_TRUE(atSlot(7, 0));
  EXPECT_TRUE(atSlot(2, 1));
  EXPECT_TRUE(atHome(1));
}

}  // namespace
}  // namespace escape::test
