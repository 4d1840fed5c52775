/*
 * Keeps delays and timer ticks in one map ordered by due time, and running tweens in a list.
 * runDueUntil takes events from the front and moves the time to each before its callback runs. A
 * timer's event carries just its id; period and callback are looked up when it comes due.
 * stepTweens reads the current time, so the time has to be moved first.
 */
#include "platform/clock.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/clip.h"

namespace escape {

namespace {
int64_t toUs(double ms) {
  return static_cast<int64_t>(std::llround(ms * 1000.0));
}

double eased(Ease e, double t) {
  switch (e) {
    case Ease::SineIn:
      return 1.0 - std::cos(t * 3.14159265358979323846 / 2.0);
    case Ease::Default:
      break;
  }
  return t * (2.0 - t);  // quadratic ease-out, the usual default of tween libraries
}

double get(const Clip& c, TweenProp p) {
  switch (p) {
    case TweenProp::X:
      return c.x();
    case TweenProp::Y:
      return c.y();
    case TweenProp::Rotation:
      return c.rotation();
  }
  return 0;
}

void set(Clip& c, TweenProp p, double v) {
  switch (p) {
    case TweenProp::X:
      return c.setX(v);
    case TweenProp::Y:
      return c.setY(v);
    case TweenProp::Rotation:
      return c.setRotation(v);
  }
}
}  // namespace

void Clock::push(int64_t due, TimerId timer, Callback fn) {
  uint64_t seq = seq_++;
  events_.emplace(std::make_pair(due, seq), Event{due, seq, timer, std::move(fn)});
}

void Clock::delay(double ms, Callback fn) {
  push(now_ + std::max<int64_t>(0, toUs(ms)), 0, std::move(fn));
}

TimerId Clock::startTimer(double ms, Callback fn) {
  TimerId id = nextTimer_++;
  // At least 1 us: with a period of 0, runDueUntil would requeue the tick at the same instant
  // without end.
  int64_t period = std::max<int64_t>(1, toUs(ms));
  timers_[id] = {period, fn};
  push(now_ + period, id, {});
  return id;
}

void Clock::stopTimer(TimerId id) {
  // The queued tick stays in events_, still counted by nextEventUs, until runDueUntil drops it.
  timers_.erase(id);
}

bool Clock::timerRunning(TimerId id) const {
  return timers_.count(id) != 0;
}

void Clock::tween(const std::shared_ptr<Clip>& clip, TweenProp prop, double to, double ms,
                  Ease ease, Callback done) {
  if (!clip) return;
  tweens_.push_back({clip, prop, get(*clip, prop), to, now_, std::max<int64_t>(1, toUs(ms)), ease,
                     std::move(done)});
}

int64_t Clock::nextEventUs() const {
  return events_.empty() ? INT64_MAX : events_.begin()->first.first;
}

int64_t Clock::nextPendingUs() const {
  int64_t next = INT64_MAX;
  for (const auto& [when, e] : events_)
    if (e.timer == 0) {
      next = when.first;
      break;
    }
  for (const Tween& t : tweens_) next = std::min(next, t.start + t.durationUs);
  return next;
}

void Clock::setNow(int64_t us) {
  now_ = std::max(now_, us);
}

void Clock::runDueUntil(int64_t us) {
  while (!events_.empty() && events_.begin()->first.first <= us) {
    // Taken out before its callback runs, as the callback may queue events of its own.
    Event e = std::move(events_.begin()->second);
    events_.erase(events_.begin());
    now_ = std::max(now_, e.due);
    if (e.timer == 0) {
      e.fn();
      continue;
    }
    auto it = timers_.find(e.timer);
    if (it == timers_.end()) continue;  // stopped since it was scheduled
    // Counted from the due time, so late runs don't drift: period 40000 run to 100000 ticks at
    // 40000 and 80000, then queues 120000.
    push(e.due + it->second.periodUs, e.timer, {});
    // A copy, since the callback may stop its own timer and erase the entry.
    Callback fn = it->second.fn;
    fn();
  }
  now_ = std::max(now_, us);
}

void Clock::stepTweens() {
  // Run after the loop: a callback that starts a tween would grow tweens_ under it.
  std::vector<Callback> finished;
  for (size_t i = 0; i < tweens_.size();) {
    Tween& t = tweens_[i];
    auto clip = t.clip.lock();
    // The clip is gone: the tween ends without its completion callback.
    if (!clip) {
      tweens_.erase(tweens_.begin() + static_cast<long>(i));
      continue;
    }
    // Halfway, f = 0.5 and the default ease gives 0.5 * 1.5 = 0.75, so 0 to 100 stands at 75.
    double f =
        std::min(1.0, static_cast<double>(now_ - t.start) / static_cast<double>(t.durationUs));
    set(*clip, t.prop, f >= 1.0 ? t.to : t.from + (t.to - t.from) * eased(t.ease, f));
    if (f >= 1.0) {
      if (t.done) finished.push_back(std::move(t.done));
      tweens_.erase(tweens_.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  for (Callback& c : finished) c();
}

}  // namespace escape
