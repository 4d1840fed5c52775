// The number-wheel set (`NUM_CHANGE_FUN_<n>`): wheels c1..c<K> stepping through 1..W-1.
#include "engine/clip_names.h"
#include "engine/interpreter/runner.h"

namespace escape {
namespace {
// Arming and disarming must use the same key, or the click handlers would stay on the wheels.
std::string wheelKey(int n) {
  return "NUM_CHANGE_FUN_" + std::to_string(n);
}
}  // namespace

// Throws if the level has no wheel set n. Arming also puts the wheels back to frame 1, so an
// earlier setting is lost when the row runs again.
void Runner::armWheels(int n, const Holder& h) {
  const WheelSet& set = scripts_.wheels.at(n);
  ClipPtr view = resolve(h);
  if (!view) return;
  for (int k = 1; k <= set.wheels; ++k) {
    ClipPtr wheel = need(view, engine_clip::Button_name(k));
    if (!wheel) continue;
    wheel->setValue("num", k);
    wheel->stopAt(1);
    wheel->setHandCursor(true);
    wheel->on(PointerKind::Click, wheelKey(n),
              clickAction([this, n, h, k] { wheelClicked(n, h, k); }));
  }
}

void Runner::wheelClicked(int n, const Holder& h, int k) {
  trace(wheelKey(n));
  const WheelSet& set = scripts_.wheels.at(n);
  ClipPtr view = resolve(h);
  ClipPtr wheel = need(view, engine_clip::Button_name(k));
  if (!wheel) return;
  wheel->nextFrame();
  // The wrap frame is passed over at once: with wrap 10, a click on frame 9 reaches 10 and goes
  // straight to 1, so the wheel rests on 1 to 9.
  if (wheel->currentFrame() == set.wrap) wheel->stopAt(1);

  // The answer counts only while the clue flag is set; it is compared on a click alone.
  int right = 0;
  // Without the clue the count stays 0 and the solve is not reached, though the wheel has turned.
  bool clue = host_.hitFlag(set.clue) == 1;
  for (int j = 1; j <= set.wheels && clue; ++j) {
    ClipPtr w = view->child(engine_clip::Button_name(j));
    // Wheels count from 1 and the vector from 0, so wheel 1 is compared with answer[0]; answer
    // needs an entry for each wheel.
    if (w && w->currentFrame() == set.answer[j - 1]) ++right;
  }
  if (right != set.wheels) return;
  // Disarming and locking come before the 300 ms wait, so no further click can turn a wheel off
  // the answer.
  disarmButtons(view, set.wheels, wheelKey(n));
  host_.DisabledFunc();
  // A useUp of 0 means that no item is used up.
  if (set.useUp) host_.OBJECT_SPLICE_FUN(set.useUp);
  playSolve(h, 300);
}

void Runner::disarmButtons(const ClipPtr& clip, int count, const std::string& key) {
  for (int k = 1; k <= count; ++k)
    if (ClipPtr b = clip->child(engine_clip::Button_name(k))) {
      b->setHandCursor(false);
      b->off(PointerKind::Click, key);
    }
}

// The outcome goes along with the delay so that its flags and used-up items are still committed if
// the view is left early; the callback then does not run.
void Runner::playSolve(const Holder& h, double ms) {
  host_.stepDelay(ms, resolve(h), outcomeFrom(h, engine_clip::kSolveLabel),
                  [](const ClipPtr& view) {
                    if (view) view->playFrom(engine_clip::kSolveLabel);
                  });
}

}  // namespace escape
