/*
 * Turns pointer, key and focus events into calls on the stage or the device handlers, and writes
 * each one that takes effect through the recorder. A press is only remembered at first: `release`
 * passes it to `tap`, while a move out of the slop circle, a key or a focus change passes it to
 * `startDrag`. Points are rounded before they are stored or used, so the stage gets the same
 * numbers as the scenario.
 */
#include "app/play_input.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace escape {

namespace {
Point rounded(Point p) {
  return {Record_round(p.x), Record_round(p.y)};
}
std::string at(const char* command, Point p) {
  return std::string(command) + " " + Record_number(p.x) + " " + Record_number(p.y);
}

}  // namespace

std::optional<Point> Record_clickPoint(const Clip& clip) {
  if (!clip.visibleOnStage()) return std::nullopt;
  Rect r = clip.shownStageBounds();
  if (r.empty()) return std::nullopt;
  return Point{r.x + r.w / 2, r.y + r.h / 2};
}

PlayInput::PlayInput(Stage& stage, DeviceService& device, Recorder& recorder)
    : stage_(stage), device_(device), rec_(recorder) {}

void PlayInput::advanceTo(int64_t us) {
  stage_.advanceTo(rec_.target(us, now()));
}

void PlayInput::press(Point p) {
  if (down_) return;  // a second finger or button while one is down
  down_ = true;
  tapPending_ = true;
  pressAt_ = rounded(p);
}

void PlayInput::startDrag() {
  // From here on moves and the release go straight to the stage. The press is written at the
  // present clock time, not at the time the finger went down.
  tapPending_ = false;
  stage_.pointerDown(pressAt_.x, pressAt_.y);
  rec_.write(now(), at("press", pressAt_));
}

void PlayInput::move(Point p) {
  if (!down_) return;  // hovering is nothing to the game
  p = rounded(p);
  // The limit itself still counts as a tap: an offset of (4, 0) is held back, (4, 1) is about 4.12
  // away and starts the drag.
  if (tapPending_ && std::hypot(p.x - pressAt_.x, p.y - pressAt_.y) <= kSlop) return;
  if (tapPending_) startDrag();
  stage_.pointerMove(p.x, p.y);
  rec_.write(now(), at("move", p));
}

void PlayInput::release(Point p) {
  if (!down_) return;
  down_ = false;
  if (tapPending_) {
    tapPending_ = false;
    tap();
    return;
  }
  p = rounded(p);
  stage_.pointerUp(p.x, p.y);
  rec_.write(now(), at("release", p));
}

void PlayInput::tap() {
  const Point p = pressAt_;
  // Taken before the frame below moves the clock, so that the written wait ends at the press.
  const int64_t pressedUs = now();
  // A click on the clip's centre stands for this tap when it reaches the same clip as the tap
  // does, at the press and again at the release.
  ClipPtr target;
  // Holding the clip keeps it alive through the frame, so the pointer comparison after it cannot
  // match a new clip at the same address.
  if (Clip* t = stage_.hitTarget(p.x, p.y)) target = t->shared_from_this();
  std::string path;
  std::optional<Point> centre;
  auto centreAgrees = [&] {
    return stage_.hitTarget(p.x, p.y) == target.get() &&
           stage_.hitTarget(centre->x, centre->y) == target.get();
  };
  if (target) {
    path = target->path();
    centre = Record_clickPoint(*target);
    // An empty path means `tap X Y` is written. The centre is tested first because `centreAgrees`
    // dereferences it, and the `find` rejects a path that leads to another clip.
    if (!centre || stage_.find(path) != target || !centreAgrees()) path.clear();
  }
  stage_.pointerDown(p.x, p.y);
  stage_.advanceOneFrame();
  // The frame may have moved or covered the clip; the centre is deliberately the one from the
  // press, as a replayed click releases where it pressed.
  if (!path.empty() && !centreAgrees()) path.clear();
  stage_.pointerUp(p.x, p.y);
  rec_.write(pressedUs, path.empty() ? at("tap", p) : "click " + path);
  // `write` left the recorder at the press; without this the next wait would count the frame a
  // second time.
  rec_.jumpTo(now());
}

void PlayInput::key(DeviceKey k) {
  // Gives the held press first, so the game and the scenario both have it before the key.
  if (tapPending_) startDrag();
  if (const auto& fn = device_.handlers().key) fn(k);
  rec_.write(now(), std::string("key ") + Record_keyName(k));
}

void PlayInput::setActive(bool active) {
  // A repeated state does nothing, so closing a window already in the background does not
  // deactivate twice.
  if (active == active_) return;
  if (tapPending_) startDrag();
  active_ = active;
  const auto& h = device_.handlers();
  if (active) {
    if (h.activated) h.activated();
    if (h.resumed) h.resumed();
  } else if (h.deactivated) {
    h.deactivated();
  }
  rec_.write(now(), active ? "foreground" : "background");
}

void PlayInput::close() {
  if (!device_.exited()) setActive(false);
}

}  // namespace escape
