#include "app/run_drive.h"

#include <algorithm>

#include "app/run_query.h"

namespace escape::run {

namespace {

constexpr int kDragFrames = 10;  // frames of moving, then as many of holding still

// The centre of what of the clip can be seen: its bounds cut to the stage and to the windows of
// its ancestors. `mustShow` also asks that it and its ancestors be visible.
Point centreOf(Session& s, const std::string& path, bool mustShow) {
  ClipPtr c = Path_clip(s, path);
  if (mustShow && !c->visibleOnStage()) throw Failure{path + " hidden"};
  if (c->stageBounds().empty()) throw Failure{path + " drawing nothing"};
  Rect r = c->shownStageBounds();
  if (r.empty()) throw Failure{path + " outside what the stage shows"};
  return {r.x + r.w / 2, r.y + r.h / 2};
}

void tap(Session& s, Point p) {
  s.app().stage().pointerDown(p.x, p.y);
  Drive_frame(s);
  if (!s.exited()) s.app().stage().pointerUp(p.x, p.y);
}

void drag(Session& s, Point from, Point to) {
  Stage& stage = s.app().stage();
  stage.pointerDown(from.x, from.y);
  for (int i = 1; i <= kDragFrames; ++i) {
    Drive_frame(s);
    if (s.exited()) return;
    double f = static_cast<double>(i) / kDragFrames;
    stage.pointerMove(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
  }
  for (int i = 0; i < kDragFrames; ++i) {
    Drive_frame(s);
    if (s.exited()) return;
  }
  stage.pointerUp(to.x, to.y);
}

// A copy of a device handler the app registered (it may register new ones while it runs), or a
// Failure saying there is none.
template <typename Fn>
Fn handler(const Fn& fn, const char* what) {
  if (!fn) throw Failure{"no handler of " + std::string(what) + " registered by the app"};
  return fn;
}

}  // namespace

void Drive_frame(Session& s) {
  s.app().stage().advanceOneFrame();
}

void Drive_wait(Session& s, double ms) {
  Stage& stage = s.app().stage();
  int64_t end = stage.clock().nowUs() + static_cast<int64_t>(ms * 1000 + 0.5);
  // One frame's worth at a time, so an exit in the middle stops the clock there.
  while (!s.exited() && stage.clock().nowUs() < end)
    stage.advanceTo(std::min(end, stage.clock().nowUs() + stage.frameIntervalUs()));
}

void Drive_input(Session& s, const Step& step) {
  Stage& stage = s.app().stage();
  const DeviceService::Handlers& h = s.services().device.handlers();
  switch (step.kind) {
    case CommandKind::Click:
      tap(s, centreOf(s, step.path, true));
      break;
    case CommandKind::Drag: {
      Point from = centreOf(s, step.path, true);
      drag(s, from, centreOf(s, step.toPath, false));
      break;
    }
    case CommandKind::Press:
      stage.pointerDown(step.x, step.y);
      break;
    case CommandKind::Move:
      stage.pointerMove(step.x, step.y);
      break;
    case CommandKind::Release:
      stage.pointerUp(step.x, step.y);
      break;
    case CommandKind::Tap:
      tap(s, {step.x, step.y});
      break;
    case CommandKind::Key:
      handler(h.key, "device keys")(step.key);
      break;
    case CommandKind::Background:
      handler(h.deactivated, "deactivation")();
      break;
    case CommandKind::Foreground:
      handler(h.activated, "activation")();
      if (!s.exited()) handler(h.resumed, "the stage coming back")();
      break;
    case CommandKind::Network:
      s.services().network.setOnline(step.on);
      break;
    default:
      throw Failure{"a command that is not input"};
  }
}

}  // namespace escape::run
