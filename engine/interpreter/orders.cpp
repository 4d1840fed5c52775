// The order puzzle (`Z<n>_ORDER_CLICK`): buttons c1..c<M> clicked in the answer's order, with
// its glow, mark and rotating variants.
#include <cctype>
#include <cstring>

#include "engine/clip_names.h"
#include "engine/interpreter/runner.h"

namespace escape {
namespace {
constexpr double kGlowMs = 300;
constexpr double kTurnMs = 2000;

std::string orderKey(int n) {
  return "Z" + std::to_string(n) + "_ORDER_CLICK";
}

// The button number in a button's name ("c2" -> 2), as the rotating variant reads it.
int numberInName(const std::string& name) {
  int v = 0;
  for (size_t i = std::strlen(engine_clip::kButtonPrefix);
       i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
    v = v * 10 + (name[i] - '0');
  return v;
}
}  // namespace

void Runner::armOrder(int n, const Holder& h) {
  const OrderPuzzle& p = scripts_.orders.at(n);
  OrderState& st = orders_[n];
  st.clicks = 0;
  st.right = 0;
  ClipPtr view = resolve(h);
  if (!view) return;
  for (int k = 1; k <= p.buttons; ++k) {
    ClipPtr b = need(view, engine_clip::Button_name(k));
    if (!b) continue;
    b->stop();
    b->setValue("num", k);
    b->stopAt(1);
    b->setHandCursor(true);
    b->on(PointerKind::Click, orderKey(n), clickAction([this, n, h, k] { orderClicked(n, h, k); }));
  }
}

void Runner::orderClicked(int n, const Holder& h, int k) {
  trace(orderKey(n));
  const OrderPuzzle& p = scripts_.orders.at(n);
  OrderState& st = orders_[n];
  ClipPtr view = resolve(h);
  ClipPtr b = need(view, engine_clip::Button_name(k));
  if (!b) return;

  st.clip = b;
  if (p.variant == OrderPuzzle::Variant::Mark) {
    b->stopAt(2);  // the mark stays until the puzzle is armed again
  } else {
    // The lock holds for the whole glow, so its end finds this button in the order clip.
    host_.DisabledFunc();
    host_.delay(kGlowMs, [this, n] { glowEnded(n); });
    b->setGlow(Glow{});
  }
  if (p.variant == OrderPuzzle::Variant::Rotating)
    if (ClipPtr part = need(view, engine_clip::kTurningPart))
      turnPart(n, part, numberInName(b->name()) == 1 ? -360 : 360);

  ++st.clicks;
  int length = static_cast<int>(p.answer.size());
  if (st.clicks <= length && p.answer[st.clicks - 1] == k && host_.hitFlag(p.clue) == 1) ++st.right;
  if (st.right != length || st.clicks != length) return;
  disarmButtons(view, p.buttons, orderKey(n));
  host_.DisabledFunc();
  if (p.useUp) host_.OBJECT_SPLICE_FUN(p.useUp);
  if (p.result) host_.setHitFlag(p.result);
  playSolve(h, p.delay);
}

// A turn ends a whole turn from where the part stood at rest; a tap during a turn turns on from
// the end of the running one. The newest tween of the rotation is the one that shows.
void Runner::turnPart(int n, const ClipPtr& part, double turn) {
  Turn& t = turns_[n];
  if (t.part.lock() != part || t.running == 0) t = Turn{part, part->rotation(), 0};
  t.target += turn;
  ++t.running;
  host_.tween(part, TweenProp::Rotation, t.target, kTurnMs, Ease::Default,
              [this, n, weak = std::weak_ptr<Clip>(part)] {
                host_.EnabledFunc();
                Turn& ended = turns_[n];
                if (ended.running > 0 && ended.part.lock() == weak.lock()) --ended.running;
              });
}

void Runner::glowEnded(int n) {
  trace(scripts_.orders.at(n).glowEnd);
  host_.EnabledFunc();
  if (ClipPtr b = orders_[n].clip) b->setGlow(std::nullopt);
}

}  // namespace escape
