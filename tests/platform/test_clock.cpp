// The one clock: timers, delays, tweens and frame passes in time order, deterministically.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/stage.h"

namespace escape {
namespace {

// At frameRate 20 a frame pass falls every 1000 / 20 = 50 ms, which the frame test relies on.
// Symbol B is used both as the root's child "c" and on its own in the last test.
const char* kContent = R"({"frameRate": 20, "root": "R", "symbols": {"R": {"frames": 2,
  "children": [{"name": "c", "symbol": "B"}]}, "B": {}}})";

// Each test gets a new fixture, so its clock starts at 0 and the times it expects are absolute.
class ClockTest : public ::testing::Test {
 protected:
  ClockTest() {
    Library_loadText(lib, kContent, "t.json");
    stage = std::make_unique<Stage>(lib);
    root = stage->createRoot();
  }
  // Members are destroyed in reverse order, so root and stage go before the library they were made
  // from.
  Library lib;
  std::unique_ptr<Stage> stage;
  ClipPtr root;
};

TEST_F(ClockTest, test_delays_and_timers_run_in_time_order) {
  std::vector<std::string> log;
  Clock& c = stage->clock();
  c.delay(300, [&] { log.push_back("d300"); });
  c.delay(100, [&] { log.push_back("d100"); });
  // The timer repeats every 120 ms from its start, which puts d300 between t240 and t360.
  TimerId t = c.startTimer(120, [&] { log.push_back("t" + std::to_string(int(c.nowMs()))); });
  c.delay(100, [&] { log.push_back("d100b"); });  // same instant: scheduling order
  // The end of the span is included: the tick due at exactly 360 still runs.
  stage->advance(360);
  EXPECT_EQ(log, (std::vector<std::string>{"d100", "d100b", "t120", "t240", "d300", "t360"}));
  c.stopTimer(t);
  // A timer still running would add eight more ticks here, from 480 to 1320.
  stage->advance(1000);
  EXPECT_EQ(log.size(), 6u);
  EXPECT_FALSE(c.timerRunning(t));
}

TEST_F(ClockTest, test_timer_restarted_from_its_own_tick) {
  // The countdown pattern: stop the timer and start it anew inside its tick.
  Clock& c = stage->clock();
  std::vector<int> at;
  // The tick captures id and itself by reference, so it stops the timer now running and can pass
  // itself on; both must outlive the advance.
  TimerId id = 0;
  std::function<void()> tick = [&] {
    at.push_back(int(c.nowMs()));
    // The restart happens once, at 2000. The new period counts from that moment, so the next tick
    // is at 3000, neither doubled nor skipped.
    if (at.size() == 2) {
      c.stopTimer(id);
      id = c.startTimer(1000, tick);
    }
  };
  id = c.startTimer(1000, tick);
  stage->advance(4000);
  EXPECT_EQ(at, (std::vector<int>{1000, 2000, 3000, 4000}));
}

TEST_F(ClockTest, test_frames_follow_the_frame_rate_and_events_before_frames) {
  std::vector<std::string> log;
  root->onEnterFrame("f",
                     [&] { log.push_back("f" + std::to_string(int(stage->clock().nowMs()))); });
  // Due at the same instant as the first frame pass, to show that the delay runs first.
  stage->clock().delay(50, [&] { log.push_back("d50"); });
  stage->advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"d50", "f50", "f100"}));
  EXPECT_EQ(stage->framesPassed(), 2u);
}

TEST_F(ClockTest, test_tween_reaches_target_and_completes_once) {
  ClipPtr c = root->child("c");
  int done = 0;
  stage->clock().tween(c, TweenProp::X, 100, 500, Ease::Default, [&] { ++done; });
  stage->clock().tween(c, TweenProp::Rotation, 90, 200, Ease::SineIn);
  // While a tween runs only bounds are checked; exact values are expected once its duration has
  // passed.
  stage->advance(100);
  EXPECT_GT(c->x(), 0);
  EXPECT_LT(c->x(), 100);
  stage->advance(100);
  EXPECT_DOUBLE_EQ(c->rotation(), 90);
  EXPECT_EQ(done, 0);
  stage->advance(300);
  EXPECT_DOUBLE_EQ(c->x(), 100);
  EXPECT_EQ(done, 1);
  // Running on past the end shows that the callback does not fire again.
  stage->advance(500);
  EXPECT_EQ(done, 1);
}

TEST_F(ClockTest, test_easings_differ_and_sine_in_starts_slow) {
  ClipPtr c = root->child("c");
  Library lib2;
  Library_loadText(lib2, kContent, "t.json");
  // A second stage has its own clock and clip, so each easing drives the same property
  // undisturbed.
  Stage other(lib2);
  ClipPtr c2 = other.createRoot()->child("c");
  stage->clock().tween(c, TweenProp::Y, 100, 1000, Ease::Default);
  other.clock().tween(c2, TweenProp::Y, 100, 1000, Ease::SineIn);
  // A quarter of the way through, linear motion would stand at 25, the dividing line for both
  // checks.
  stage->advance(250);
  other.advance(250);
  EXPECT_GT(c->y(), 25);   // default eases out: ahead of linear early on
  EXPECT_LT(c2->y(), 25);  // sine-in: behind linear early on
}

TEST_F(ClockTest, test_two_runs_are_the_same_run) {
  auto run = [&] {
    Library l;
    Library_loadText(l, kContent, "t.json");
    Stage s(l);
    ClipPtr r = s.createRoot();
    std::vector<double> trace;
    // Sampling every 70 ms up to 2000 covers both the moving part and the rest after 900. The
    // doubles must match exactly, not nearly.
    s.clock().startTimer(70, [&] { trace.push_back(r->child("c")->x()); });
    s.clock().tween(r->child("c"), TweenProp::X, 300, 900, Ease::SineIn);
    s.advance(2000);
    return trace;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(ClockTest, test_tween_of_a_destroyed_clip_is_dropped) {
  ClipPtr c = stage->instantiate("B");
  int done = 0;
  stage->clock().tween(c, TweenProp::X, 10, 100, Ease::Default, [&] { ++done; });
  // This drops the test's only handle. The clock must not keep the clip alive for its tween, or
  // the callback would still run.
  c.reset();
  stage->advance(500);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(stage->clock().tweening());
}

}  // namespace
}  // namespace escape
