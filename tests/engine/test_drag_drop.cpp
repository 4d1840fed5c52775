// Item use by drag and drop: the use-rule matching on release, the drag itself, and the end of
// a drag whose release never reaches the level clip.
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

class DragDrop : public EngineTest {
 protected:
  // Continues in scene `frame` after the intro, holding `items` (newest first) and `flags`.
  void holding(int frame, std::vector<int> items, std::vector<int> flags = {},
               const Json& file = TestLevel_file()) {
    continueIn(frame, flags, items, file);
    ASSERT_FALSE(locked());
  }
  void open(const std::string& spot) {
    click(spot);
    frames(2);
  }
  std::vector<int> order() { return engine().state().GME_ARRAY; }
  ClipPtr md(int i) { return at("PAN_MC.CONT_MC.md" + std::to_string(i)); }
  bool atSlot(int i, int k) {
    ClipPtr slot = at("PAN_MC.CONT_MC.nn" + std::to_string(k));
    return md(i)->x() == slot->x() && md(i)->y() == slot->y();
  }
};

// Where the view clips of the test level have their drop area, on the stage.
constexpr Point kDropArea{340, 250};

Json withRule(int item, const char* rule) {
  Json file = TestLevel_file();
  file["tables"]["OBJECT_PROC_ARR"][std::to_string(item)] = Json::parse(rule);
  return file;
}

TEST_F(DragDrop, AZoomViewUseSetsTheFlagLocksPlaysTheTargetAndUsesTheItemUp) {
  holding(2, {1}, {2});
  open("Clip1.m2");
  ClipPtr view = at("Clip1.m2.m2_1");
  ASSERT_EQ(view->currentLabel(), "a1");
  drag("PAN_MC.CONT_MC.md1", "Clip1.m2.m2_1.hitMc");
  EXPECT_EQ(hit(3), 1);
  EXPECT_TRUE(locked());
  EXPECT_EQ(view->currentLabel(), "a2");
  EXPECT_TRUE(view->isPlaying());
  EXPECT_TRUE(order().empty());
  EXPECT_TRUE(md(1)->visible());
  EXPECT_EQ(md(1)->x(), md(1)->value("dx"));  // back home, out of the panel
  EXPECT_EQ(field("PAN_PRESSED"), false);
  EXPECT_EQ(at("called")->x(), 1000);
  frames(5);
  EXPECT_EQ(view->currentLabel(), "a3");
  EXPECT_FALSE(locked());
}

// Each case leaves every flag, the order and the icon as they were.
TEST_F(DragDrop, ADropThatMatchesNoEntryChangesNothing) {
  struct Case {
    const char* name;
    std::vector<int> items, flags;
    Json file;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"the target stands on another label", {1}, {2, 3, 4}, TestLevel_file(), {}},
      {"the rule's flag is already set",
       {1},
       {2, 5},
       withRule(1, R"({"use": "zoom", "targets": [{"hit": 5, "spot": 2, "label": "a1"}]})"),
       {}},
      {"the rule names another spot",
       {1},
       {2},
       withRule(1, R"({"use": "zoom", "targets": [{"hit": 3, "spot": 3, "label": "a1"}]})"),
       {}},
      {"a close-up is shown",
       {1, 4},
       {2},
       TestLevel_file(),
       [this] { click("PAN_MC.CONT_MC.md4"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    holding(2, c.items, c.flags, c.file);
    open("Clip1.m2");
    if (c.before) c.before();
    std::vector<int> flags = engine().state().HIT_ID_ARR;
    drag("PAN_MC.CONT_MC.md1", kDropArea);
    EXPECT_EQ(engine().state().HIT_ID_ARR, flags);
    EXPECT_EQ(order(), c.items);
    EXPECT_TRUE(md(1)->visible());
    EXPECT_TRUE(atSlot(1, 0));
    EXPECT_FALSE(locked());
  }
}

TEST_F(DragDrop, TheFirstMatchingEntryWins) {
  holding(2, {1}, {2},
          withRule(1, R"({"use": "zoom", "targets": [{"hit": 3, "spot": 2, "label": "a1"},
                                                     {"hit": 5, "spot": 2, "label": "a1"}]})"));
  open("Clip1.m2");
  drag("PAN_MC.CONT_MC.md1", "Clip1.m2.m2_1.hitMc");
  EXPECT_EQ(hit(3), 1);
  EXPECT_EQ(hit(5), 0);
  // A rule with several entries keeps the item, hidden, for the scripts to show or use up.
  EXPECT_FALSE(md(1)->visible());
  EXPECT_EQ(order(), std::vector<int>{1});
}

TEST_F(DragDrop, AToolWithSeveralTargetsStaysUntilItsLastUse) {
  holding(3, {6});
  open("Clip2.m8");
  drag("PAN_MC.CONT_MC.md6", "Clip2.m8.m8_1.hitMc");
  EXPECT_EQ(hit(10), 1);
  EXPECT_FALSE(md(6)->visible());
  EXPECT_EQ(order(), std::vector<int>{6});
  wait(500);  // the crate opens; its final row shows the tool again
  EXPECT_TRUE(md(6)->visible());
  EXPECT_EQ(order(), std::vector<int>{6});
  click("DownBtn");
  frames(2);
  click("RightBtn");
  frames(2);
  ASSERT_EQ(levelClip->currentLabel(), "a3");
  open("Clip3.m11");
  drag("PAN_MC.CONT_MC.md6", "Clip3.m11.m11_1.hitMc");
  EXPECT_EQ(hit(11), 1);
  wait(500);
  EXPECT_EQ(hit(12), 1);  // the tool check used it up
  EXPECT_TRUE(order().empty());
}

TEST_F(DragDrop, ASceneUseMatchesOnlyWhileNoZoomViewIsOpen) {
  holding(3, {7});
  open("Clip2.m7");  // the crate is complete: its gem is taken
  ASSERT_EQ(field("GME_TOPCOUNT"), 7);
  drag("PAN_MC.CONT_MC.md7", "Clip2.m10.hitMc");
  EXPECT_EQ(hit(13), 0);
  EXPECT_EQ(order(), std::vector<int>{7});
  click("DownBtn");
  frames(2);
  drag("PAN_MC.CONT_MC.md7", "Clip2.m10.hitMc");
  EXPECT_EQ(hit(13), 1);
  EXPECT_TRUE(order().empty());
  EXPECT_EQ(at("Clip2.m10")->currentLabel(), "a2");
}

TEST_F(DragDrop, ACloseUpUseMatchesOnlyWhileTheWindowShowsThatCloseUp) {
  holding(3, {3, 4});
  // With the window closed there is no close-up to drop on.
  Point where{140 + 200, 70 + 120};
  stage->pointerDown(centre("PAN_MC.CONT_MC.md3").x, centre("PAN_MC.CONT_MC.md3").y);
  stage->pointerMove(where.x, where.y);
  frames(5);
  stage->pointerUp(where.x, where.y);
  EXPECT_EQ(hit(7), 0);
  EXPECT_TRUE(md(3)->visible());
  click("PAN_MC.CONT_MC.md4");
  ASSERT_EQ(at("IN_WIN_PAN")->currentLabel(), "a1");
  EXPECT_EQ(field("GME_IN_WIN_NUM"), 1);
  frames(1);
  drag("PAN_MC.CONT_MC.md3", "IN_WIN_PAN.in_1.hitMc");
  EXPECT_EQ(hit(7), 1);
  EXPECT_EQ(order(), std::vector<int>{4});
}

TEST_F(DragDrop, AtTheStageEdgeTheDragIsCancelledAndTheReleaseMatchesNothing) {
  holding(2, {1}, {2});
  open("Clip1.m2");
  Point icon = centre("PAN_MC.CONT_MC.md1");
  stage->pointerDown(icon.x, icon.y);
  EXPECT_FALSE(md(1)->visible());
  EXPECT_EQ(field("PAN_PRESSED"), true);
  stage->pointerMove(860, 200);
  frames(1);
  EXPECT_EQ(field("PAN_PRESSED"), false);
  EXPECT_TRUE(md(1)->visible());
  EXPECT_EQ(at("called")->x(), 1000);
  EXPECT_EQ(at("called")->currentFrame(), 1);
  Point target = centre("Clip1.m2.m2_1.hitMc");
  stage->pointerMove(target.x, target.y);
  frames(10);
  stage->pointerUp(target.x, target.y);
  EXPECT_EQ(hit(3), 0);
  EXPECT_EQ(order(), std::vector<int>{1});
  EXPECT_TRUE(atSlot(1, 0));
}

TEST_F(DragDrop, ThePressOpensACloseUpInsteadOfADragAndNotWhileTheHomeDialogIsUp) {
  holding(2, {4, 1});
  shell->flags().HOME_PRESSED = true;
  click("PAN_MC.CONT_MC.md4");
  EXPECT_EQ(at("IN_WIN_PAN")->currentLabel(), "empty");
  Point icon = centre("PAN_MC.CONT_MC.md1");
  stage->pointerDown(icon.x, icon.y);
  EXPECT_EQ(field("PAN_PRESSED"), false);  // no drag while the dialog is up
  EXPECT_TRUE(md(1)->visible());
  stage->pointerUp(icon.x, icon.y);
  shell->flags().HOME_PRESSED = false;
  click("PAN_MC.CONT_MC.md4");
  EXPECT_EQ(at("IN_WIN_PAN")->currentLabel(), "a1");
  EXPECT_TRUE(at("CloseBtn")->visible());
  EXPECT_EQ(field("PAN_PRESSED"), false);
  EXPECT_TRUE(md(4)->visible());
}

// A release that never reaches the level clip, a second press or the app going to the
// background ends the drag and brings the icon back.
TEST_F(DragDrop, ADragWhoseReleaseIsLostEndsAndTheIconComesBack) {
  const std::pair<const char*, std::function<void()>> ends[] = {
      {"released while input is locked",
       [this] {
         shell->Main_DisabledFunc();
         Point p = centre("Clip1.m2.m2_1.hitMc");
         stage->pointerUp(p.x, p.y);
         shell->Main_EnabledFunc();
       }},
      {"released off the stage", [this] { stage->pointerUp(-40, 900); }},
      {"a new press elsewhere", [this] { stage->pointerDown(300, 300); }},
      {"the app goes to the background", [this] { engine().onDeactivate(); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    holding(2, {1}, {2});
    open("Clip1.m2");
    Point icon = centre("PAN_MC.CONT_MC.md1");
    stage->pointerDown(icon.x, icon.y);
    Point p = centre("Clip1.m2.m2_1.hitMc");
    stage->pointerMove(p.x, p.y);
    frames(3);
    ASSERT_FALSE(md(1)->visible());
    end();
    EXPECT_TRUE(md(1)->visible());
    EXPECT_EQ(field("PAN_PRESSED"), false);
    EXPECT_EQ(at("called")->x(), 1000);
    EXPECT_EQ(hit(3), 0);
    EXPECT_FALSE(levelClip->hasEnterFrame());
    // The next drag works as ever.
    stage->pointerUp(p.x, p.y);
    drag("PAN_MC.CONT_MC.md1", "Clip1.m2.m2_1.hitMc");
    EXPECT_EQ(hit(3), 1);
  }
}

}  // namespace
}  // namespace escape::test
