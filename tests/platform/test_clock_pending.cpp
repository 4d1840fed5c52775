// What the clock has pending apart from its repeating timers: the next one-shot delay or tween
// end, which tells whether the stage is at rest as far as time goes.
#include <gtest/gtest.h>

#include <climits>

#include "platform/stage.h"

namespace escape {
namespace {

TEST(ClockPending, test_next_pending_is_the_next_delay_or_tween_end_and_never_a_timer) {
  Library lib;
  Library_loadText(lib, R"({"frameRate": 20, "root": "R", "symbols": {"R": {"frames": 1,
    "children": [{"name": "c", "symbol": "B"}]}, "B": {}}})",
                   "t.json");
  Stage stage(lib);
  ClipPtr root = stage.createRoot();
  Clock& c = stage.clock();
  TimerId tick = c.startTimer(100, [] {});
  EXPECT_EQ(c.nextPendingUs(), INT64_MAX);  // a running timer alone is rest
  c.delay(300, [] {});
  c.tween(root->child("c"), TweenProp::X, 50, 200, Ease::Default);
  EXPECT_EQ(c.nextPendingUs(), 200000);  // the tween ends first
  stage.advance(250);
  EXPECT_EQ(c.nextPendingUs(), 300000);  // then the delay
  stage.advance(100);
  EXPECT_EQ(c.nextPendingUs(), INT64_MAX);
  EXPECT_TRUE(c.timerRunning(tick));
}

}  // namespace
}  // namespace escape
