/*
 * Moves a tree of clips through time and routes pointer input to it. advanceTo() takes clock
 * events and frame passes in time order, and jumps over passes while atRest() holds. The path
 * answers of find() and the slots of buildOrder() each hold for one value of shape_, so a change
 * to the tree must go through reshape(). Pointer calls pick a target with hitTarget() and bubble
 * events from it, holding the clips because a handler may destroy them.
 */
#include "platform/stage.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace escape {

Stage::Stage(const Library& library) : library_(library) {}

Stage::~Stage() {
  // Clips are built with a reference to this stage, so the tree is destroyed while the stage's
  // members still exist.
  if (root_) root_->destroy();
}

ClipPtr Stage::createRoot() {
  if (root_) root_->destroy();
  root_ = std::make_shared<Clip>(*this, library_.at(library_.root), nullptr);
  reshape();
  return root_;
}

ClipPtr Stage::instantiate(const std::string& symbol) {
  return std::make_shared<Clip>(*this, library_.at(symbol), nullptr);
}

ClipPtr Stage::find(std::string_view path) const {
  if (!root_) return nullptr;
  if (path == "root") return root_;
  // Names never change and every change of which clips are where moves the shape on.
  if (foundShape_ != shape_) {
    found_.clear();
    foundShape_ = shape_;
  }
  // A path that named nothing is kept as an empty weak pointer and gives null again, without
  // another walk of the tree.
  if (auto it = found_.find(path); it != found_.end()) return it->second.lock();
  ClipPtr c = root_->find(path);
  found_.emplace(std::string(path), c);
  return c;
}

int64_t Stage::frameIntervalUs() const {
  // Rounded down, so adding intervals up drifts: at 30 frames a second three of them make 99999,
  // while frameAt(3) is 100000.
  return 1000000 / library_.frameRate;
}

uint64_t Stage::nextFrameIndex() const {
  return frames_ + 1;
}

// Frame k falls at k / frameRate seconds, computed from the start so nothing drifts.
int64_t Stage::frameAt(uint64_t index) const {
  return static_cast<int64_t>(index * 1000000 / library_.frameRate);
}

void Stage::advanceTo(int64_t us) {
  for (;;) {
    int64_t nextFrame = frameAt(nextFrameIndex());
    int64_t eventAt = clock_.nextEventUs();
    if (std::min(nextFrame, eventAt) > us) break;
    if (eventAt <= nextFrame) {
      clock_.runDueUntil(eventAt);
      continue;
    }
    // Passes due before the next event (which runs before a pass at its own time) and by `us`.
    int64_t limit = std::min(us, eventAt - 1);
    // The jump needs at least two passes due by the limit; a single one is run as usual even at
    // rest.
    if (frameAt(nextFrameIndex() + 1) <= limit && atRest()) {
      // The estimate can miss by one because frameAt() rounds down, and the two loops correct it.
      // At 30 frames a second a limit of 66666 gives 1.99998, so 1, and frameAt(2) = 66666 raises
      // it to 2.
      auto last = static_cast<uint64_t>(static_cast<long double>(limit) * library_.frameRate / 1e6);
      while (frameAt(last + 1) <= limit) ++last;
      while (frameAt(last) > limit) --last;
      frames_ = last;
      clock_.setNow(frameAt(last));
      continue;
    }
    clock_.setNow(nextFrame);
    framePass();
  }
  clock_.setNow(us);
}

bool Stage::atRest() {
  if (!pending_.empty() || clock_.tweening()) return false;
  // The slot sets describe the tree the order was built for, so the order is brought up to date
  // before they are asked.
  buildOrder();
  return !plays_.any() && !entersFrame_.any();
}

int64_t Stage::nextDueUs() {
  int64_t eventAt = clock_.nextEventUs();
  return atRest() ? eventAt : std::min(eventAt, frameAt(nextFrameIndex()));
}

void Stage::buildOrder() {
  if (orderShape_ == shape_) return;
  // Every clip of the old order is in the new one or was destroyed, leaving the order then.
  order_.clear();
  plays_.clear();
  entersFrame_.clear();
  if (root_) {
    orderStack_.assign(1, root_.get());
    while (!orderStack_.empty()) {
      Clip* c = orderStack_.back();
      orderStack_.pop_back();
      c->orderSlot_ = static_cast<int>(order_.size());
      order_.push_back(c);
      if (c->playing_ || c->hasEnterFrame()) noteActivity(*c);
      // Pushed last to first so that the first child is popped first: a root with children A and
      // B, where A holds A1, gives root, A, A1, B.
      for (auto it = c->children().rbegin(); it != c->children().rend(); ++it)
        orderStack_.push_back(it->get());
    }
  }
  orderShape_ = shape_;
}

void Stage::noteActivity(const Clip& clip) {
  auto slot = static_cast<size_t>(clip.orderSlot_);
  // A clip with a single frame has nowhere to advance to, so it does not keep the stage from
  // resting.
  plays_.set(slot, clip.playing_ && clip.totalFrames() > 1);
  entersFrame_.set(slot, clip.hasEnterFrame());
}

void Stage::leaveOrder(Clip& clip) {
  if (clip.orderSlot_ < 0) return;
  auto slot = static_cast<size_t>(clip.orderSlot_);
  // The slot is emptied, not erased: erasing would shift the later clips away from the slot
  // numbers they hold.
  order_[slot] = nullptr;
  plays_.remove(slot);
  entersFrame_.remove(slot);
  clip.orderSlot_ = -1;
}

void Stage::advance(double ms) {
  advanceTo(clock_.nowUs() + static_cast<int64_t>(std::llround(ms * 1000)));
}

void Stage::advanceOneFrame() {
  advanceTo(static_cast<int64_t>(nextFrameIndex() * 1000000 / library_.frameRate));
}

void Stage::addPending(const ClipPtr& clip) {
  pending_.push_back(clip);
}

void Stage::runPending() {
  // The list is taken whole first, so a script that leaves another pending adds to a fresh list,
  // run in a later round or pass, and does not disturb this loop.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& w : pending)
    if (auto c = w.lock()) c->runPendingScript();
}

void Stage::settle() {
  // A script that binds its own frame again would do so forever; a frame pass stops that.
  for (int round = 0; round < 16 && !pending_.empty(); ++round) runPending();
}

void Stage::framePass() {
  ++frames_;
  // 1. scripts of frames bound while shown
  runPending();

  // 2. playheads, parents before children, over the tree as it stood at the start: clips
  // destroyed on the way leave the order, clips made on the way are not in it yet
  buildOrder();
  // By slot, as a script may destroy clips (emptying their slots) while the pass goes on.
  for (size_t i = plays_.next(0); i != SlotSet::npos; i = plays_.next(i + 1)) order_[i]->advance();

  // 3. tweens
  clock_.stepTweens();

  // 4. per-frame callbacks
  std::vector<ClipPtr> listeners;
  // All listeners are gathered and held before the first callback runs, so a callback can change
  // the tree or the sets without upsetting the walk.
  for (size_t i = entersFrame_.next(0); i != SlotSet::npos; i = entersFrame_.next(i + 1))
    listeners.push_back(order_[i]->shared_from_this());
  for (auto& c : listeners) c->runEnterFrame();
}

// --- pointer ---

namespace {
bool shapeContains(const Shape& s, Point p) {
  switch (s.kind) {
    case ShapeKind::Ellipse: {
      if (s.w <= 0 || s.h <= 0) return false;
      // Distances from the centre in units of the half axes: in a 20 by 10 ellipse at the origin,
      // (15, 5) gives 0.25 and is inside, (19, 9) gives 1.45 and is outside.
      double dx = (p.x - (s.x + s.w / 2)) / (s.w / 2), dy = (p.y - (s.y + s.h / 2)) / (s.h / 2);
      return dx * dx + dy * dy <= 1.0;
    }
    case ShapeKind::Polygon:
    // Both kinds are tested by the box around their points, edges included.
    case ShapeKind::Line: {
      if (s.points.empty()) return false;
      double x0 = s.points[0].x, x1 = x0, y0 = s.points[0].y, y1 = y0;
      for (Point q : s.points) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      }
      return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }
    case ShapeKind::Rect:
    case ShapeKind::Text:
      break;
  }
  return p.x >= s.x && p.x <= s.x + s.w && p.y >= s.y && p.y <= s.y + s.h;
}
}  // namespace

Clip* Stage::deepestAt(Clip& clip, const Transform& parentToStage, double x, double y) const {
  if (!clip.visible()) return nullptr;
  Transform t = parentToStage * clip.localTransform();
  // The point in the clip's own coordinates, worked out only for a clip that looks at it.
  std::optional<Point> at;
  auto local = [&] { return at ? *at : *(at = t.inverse().apply({x, y})); };
  // Tested before the children, so the symbol's clip box cuts off their hits as well as the clip's
  // own.
  if (const auto& box = clip.symbol().clip) {
    const auto& [bx, by, bw, bh] = *box;
    Point p = local();
    if (p.x < bx || p.x > bx + bw || p.y < by || p.y > by + bh) return nullptr;
  }
  const auto& kids = clip.children();
  // Later children lie on top, so they are asked first and the first hit wins.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (Clip* hit = deepestAt(**it, t, x, y)) return hit;
  if (const auto& tf = clip.textField()) {
    Point p = local();
    if (p.x >= 0 && p.x <= tf->w && p.y >= 0 && p.y <= tf->h) return &clip;
  }
  // Without `pointer` the clip's own shapes let the point through to what lies beneath; its
  // children and text field were already asked above.
  if (!clip.symbol().pointer) return nullptr;
  for (const Shape& s : clip.symbol().shapes)
    if (s.frames.contains(clip.currentFrame()) && shapeContains(s, local())) return &clip;
  return nullptr;
}

Clip* Stage::hitTarget(double x, double y) const {
  if (!root_) return nullptr;
  Clip* deepest = deepestAt(*root_, Transform{}, x, y);
  if (!deepest) return nullptr;
  std::vector<Clip*> chain;  // root first
  for (Clip* c = deepest; c; c = c->parent()) chain.push_back(c);
  std::reverse(chain.begin(), chain.end());
  size_t limit = chain.size() - 1;
  // The outermost clip with its children's input off sets the limit. In root, panel, button with
  // it off on the panel, limit is 1 and the search below tries the panel, then the root.
  for (size_t i = 0; i < chain.size(); ++i)
    if (!chain[i]->childrenPointerEnabled()) {
      limit = i;
      break;
    }
  for (size_t i = limit + 1; i-- > 0;)
    if (chain[i]->pointerEnabled()) return chain[i];
  return nullptr;
}

bool Stage::handCursorAt(double x, double y) const {
  Clip* t = hitTarget(x, y);
  return t && t->handCursor();
}

void Stage::bubble(Clip* target, PointerKind kind, Point at) {
  std::vector<ClipPtr> chain;
  // The path is fixed and held before the first handler runs, so a handler that moves or destroys
  // a clip does not change who is told.
  for (Clip* c = target; c; c = c->parent()) chain.push_back(c->shared_from_this());
  PointerEvent e{kind, target, target, at.x, at.y};
  for (auto& c : chain) c->dispatchPointer(e);
}

void Stage::pointerDown(double x, double y) {
  pointer_ = {x, y};
  Clip* t = hitTarget(x, y);
  pressed_.reset();
  if (t) {
    pressed_ = t->shared_from_this();
    bubble(t, PointerKind::Press, pointer_);
  }
  observers_.callEach(PointerKind::Press, pointer_);
}

void Stage::pointerMove(double x, double y) {
  pointer_ = {x, y};
  observers_.callEach(PointerKind::Move, pointer_);
}

void Stage::pointerUp(double x, double y) {
  pointer_ = {x, y};
  Clip* t = hitTarget(x, y);
  auto pressed = pressed_.lock();
  pressed_.reset();
  if (t) {
    // Release handlers may destroy the target; holding it keeps `t` valid for the alive() test,
    // which then withholds the click.
    auto keep = t->shared_from_this();
    bubble(t, PointerKind::Release, pointer_);
    if (pressed.get() == t && t->alive()) bubble(t, PointerKind::Click, pointer_);
  }
  observers_.callEach(PointerKind::Release, pointer_);
}

void Stage::observePointer(const std::string& key, PointerObserver fn) {
  observers_.set(key, std::move(fn));
}

void Stage::unobservePointer(const std::string& key) {
  observers_.remove(key);
}

namespace {
// Keeps and prints a message once.
void note(std::vector<std::string>& list, const std::string& message) {
  if (std::find(list.begin(), list.end(), message) != list.end()) return;
  list.push_back(message);
  std::cerr << "warning: " << message << "\n";
}
}  // namespace

void Stage::warn(const std::string& message) {
  note(warnings_, message);
}

void Stage::fault(const std::string& message) {
  note(faults_, message);
}

void Stage::showNotice(const std::string& line, const std::string& detail) {
  // Tested before notice_ is set: a new line replacing one still shown redraws the stage but does
  // not print its detail.
  if (notice_.empty()) std::cerr << "warning: " << detail << "\n";
  if (line != notice_) touch();
  notice_ = line;
}

void Stage::clearNotice() {
  if (!notice_.empty()) touch();
  notice_.clear();
}

}  // namespace escape
