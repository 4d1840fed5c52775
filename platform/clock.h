// The one clock of the app: repeating timers, one-shot delays and tweens.
//
// Time is kept in microseconds and only moves when the stage advances it: the window advances it
// to real time, the headless runner jumps from event to event. Events due at the same instant run
// in the order they were scheduled; timers and delays due at the same instant as a frame pass run
// before it. One-shot delays cannot be cancelled. Tweens are stepped on every frame pass and
// finish on the first pass at or after their end time, with the exact target value, then run
// their completion callback. Tweens are stepped in the order they were started, so where two
// move the same property of a clip, the later one's value is the one that shows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace escape {

class Clip;
using Callback = std::function<void()>;
using TimerId = uint64_t;

enum class Ease { Default, SineIn };
enum class TweenProp { X, Y, Rotation };

class Clock {
 public:
  int64_t nowUs() const { return now_; }
  double nowMs() const { return now_ / 1000.0; }

  /// Runs `fn` once, `ms` from now.
  void delay(double ms, Callback fn);
  /// Runs `fn` every `ms` from now until stopped; returns its id.
  TimerId startTimer(double ms, Callback fn);
  void stopTimer(TimerId id);
  bool timerRunning(TimerId id) const;

  /// Moves a property of `clip` from its current value to `to` over `ms`.
  void tween(const std::shared_ptr<Clip>& clip, TweenProp prop, double to, double ms, Ease ease,
             Callback done = {});
  bool tweening() const { return !tweens_.empty(); }

  /// Time of the next timer or delay, or INT64_MAX when none is scheduled.
  int64_t nextEventUs() const;
  /// Time of the next one-shot delay or tween end (what is pending apart from the repeating
  /// timers), or INT64_MAX when nothing is: the stage is at rest as far as time goes.
  int64_t nextPendingUs() const;
  /// Runs every timer and delay due at or before `us` in time order, moving the clock along.
  void runDueUntil(int64_t us);
  /// Sets the time (never backwards); used by the stage before a frame pass.
  void setNow(int64_t us);
  /// Steps every tween to the current time, finishing those that are due.
  void stepTweens();

 private:
  struct Event {
    int64_t due;
    uint64_t seq;
    TimerId timer;  // 0 for a one-shot delay
    Callback fn;
  };
  struct Timer {
    int64_t periodUs;
    Callback fn;
  };
  struct Tween {
    std::weak_ptr<Clip> clip;
    TweenProp prop;
    double from, to;
    int64_t start, durationUs;
    Ease ease;
    Callback done;
  };
  void push(int64_t due, TimerId timer, Callback fn);

  int64_t now_ = 0;
  uint64_t seq_ = 0;
  TimerId nextTimer_ = 1;
  std::multimap<std::pair<int64_t, uint64_t>, Event> events_;
  std::map<TimerId, Timer> timers_;
  std::vector<Tween> tweens_;
};

}  // namespace escape
