// Level functions, and the release of the controller that stops every script.
#include "tests/interpreter/fixture.h"

namespace escape::test {
namespace {

int count(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

TEST_F(Room, test_combination_check_acts_once_at_its_last_condition_flag) {
  bind(15);
  host->setHitFlag(29);  // the scene target's own step
  bind(19);
  EXPECT_EQ(spot(19)->currentLabel(), "a3");
  EXPECT_TRUE(traced("RoundColorGoFun"));
  EXPECT_EQ(host->hitFlag(33), 0);
  EXPECT_EQ(host->log, std::vector<std::string>{});
  EXPECT_EQ(sceneView(15)->currentLabel(), "a1");

  host->setHitFlag(28);  // the last condition, set by another clip
  bind(19);
  EXPECT_EQ(host->hitFlag(33), 1);
  EXPECT_EQ(host->log, (std::vector<std::string>{"COMPLETE 15=0", "rearm"}));
  EXPECT_EQ(sceneView(15)->currentLabel(), "a2");

  bind(19);  // called again from another clip: done already
  EXPECT_EQ(count(host->log, "rearm"), 1);
}

TEST_F(Room, test_tool_check_uses_the_tool_up_only_after_its_last_target) {
  struct Case {
    std::vector<int> flags;
    std::string effect;
    int usedUp;
  };
  const Case cases[] = {
      {{10}, "show icon 10", 0},
      {{10, 11}, "show icon 10", 0},
      {{10, 11, 12}, "use up 10", 1},
      {{10, 11, 12, 13}, "show icon 10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.flags));
    host->hits.clear();
    host->log.clear();
    for (int f : c.flags) host->setHitFlag(f);
    bind(30);
    open(30);
    EXPECT_EQ(view(30)->currentLabel(), "a3");
    EXPECT_EQ(host->log, std::vector<std::string>{c.effect});
    EXPECT_EQ(host->hitFlag(13), c.usedUp);
    host->DOWN_SET_FUN();
  }
}

TEST_F(Room, test_nothing_runs_after_release) {
  // A bound script pending on its frame, an armed click, an auto-close and a glow underway.
  host->setHitFlag(7);
  bind(17);
  open(17);
  click(view(17)->child("clickmc"));
  bind(2);
  open(2);
  drop(view(2), 2);
  frames(1);
  ASSERT_EQ(view(2)->currentLabel(), "a3");
  click(view(17)->child("c1"));
  ASSERT_TRUE(view(17)->child("c1")->glow());
  host->setHitFlag(30);
  runner->bindSpot(11, spot(11));
  trace.clear();
  host->log.clear();

  host->release();
  stage->advance(1000);
  EXPECT_EQ(host->hitFlag(3), 0);                  // the auto-close did nothing
  EXPECT_TRUE(view(17)->child("c1")->glow());      // nor did the glow's end
  EXPECT_EQ(sceneView(11)->currentLabel(), "a1");  // the pending script did not run
  host->EnabledFunc();
  click(view(17)->child("c2"));
  view(2)->stopAt("a1");  // a frame script reached by a go-to
  EXPECT_EQ(trace, std::vector<std::string>{});
  EXPECT_EQ(host->log, std::vector<std::string>{});
  EXPECT_EQ(runner->field("Z17_CLICK_COUNT"), Json(1));
}

}  // namespace
}  // namespace escape::test
