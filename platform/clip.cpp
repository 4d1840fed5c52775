/*
 * Holds one node of the display tree: its timeline, children, placement, listeners and bounds.
 * Go-tos, steps and the frame pass end in arrive(), which sets the frame, has reconcileChildren()
 * create or destroy the timeline children, then runs the frame's script. The stage hears of
 * changes through touch(), reshape() and activityChanged(), the last only while the clip has a
 * place in the frame-pass order. Geometry starts at local_, which placed() rebuilds, and passes
 * through stageTransform() into boundsInto(). After destroy() a clip ignores further arrivals.
 */
#include "platform/clip.h"

#include <algorithm>
#include <cmath>

#include "platform/excerpt.h"
#include "platform/stage.h"

namespace escape {

namespace {
// Text fields share this symbol instead of one from the library. It has one frame, so they never
// advance, and no shapes, so their bounds come from the field's own width and height. It is static
// because clips keep a pointer to it.
const Symbol& textFieldSymbol() {
  static const Symbol s{.name = "<text field>", .file = "", .frames = 1};
  return s;
}
constexpr double kPi = 3.14159265358979323846;
}  // namespace

bool Rect::intersects(const Rect& o) const {
  if (empty() || o.empty()) return false;
  // The comparisons are strict, so boxes that only share an edge do not meet: spans 0..10 and
  // 10..20 fail at 10 < 10.
  return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
}

Rect Rect::intersection(const Rect& o) const {
  double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  double x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Boxes that lie apart give a negative span, which is cut to 0: 0..10 and 20..30 give 10 - 20 =
  // -10, so w = 0.
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

bool Rect::contains(double px, double py) const {
  return px >= x && px <= x + w && py >= y && py <= y + h;
}

Transform Transform::operator*(const Transform& r) const {
  // The offset of `r` goes through this transform too: scaling by 2 after a move of 5 gives tx = 2
  // * 5 + 0 = 10.
  return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
          b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

Transform Transform::inverse() const {
  double det = a * d - b * c;
  // A clip scaled to 0 on an axis has no inverse; the identity is returned instead of dividing by
  // zero, so globalToLocal() then hands back the stage point.
  if (det == 0) return {};
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The offset is undone after the scale: for scale 2 and tx 10, ia is 0.5 and the new tx is -5,
  // so stage point 20 maps to 10 - 5 = 5.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Clip::Clip(Stage& stage, const Symbol& symbol, const Placement* placement)
    : stage_(stage), symbol_(&symbol), placement_(placement) {
  if (placement) {
    name_ = placement->name;
    x_ = placement->x;
    y_ = placement->y;
    rotation_ = placement->rotation;
    scaleX_ = placement->scaleX;
    scaleY_ = placement->scaleY;
    visible_ = placement->visible;
    if (placement->textField) {
      symbol_ = &textFieldSymbol();
      textField_ = placement->textField;
      text_ = textField_->text;
    }
  }
  placed();
  nameHash_ = std::hash<std::string_view>{}(name_);
  playing_ = symbol_->autoplay && symbol_->frames > 1;
  // Old frame 0 stands for no frame at all, so each child placed on frame 1 counts as newly
  // entered. Their constructors do the same, which builds the whole subtree.
  reconcileChildren(0, 1);
}

Clip::~Clip() {
  if (orderSlot_ >= 0) stage_.leaveOrder(*this);
}

std::string Clip::path() const {
  // The root's own name is left out of longer paths: root, a, b gives "a.b". A destroyed clip has
  // lost its parent and gives just its name.
  if (!parent_) return alive_ ? "root" : name_;
  std::string p = parent_->parent_ ? parent_->path() + "." : "";
  return p + name_;
}

std::string Clip::currentLabel() const {
  return symbol_->labelAt(frame_);
}

int Clip::frameOf(std::string_view label) const {
  auto it = symbol_->labels.find(std::string(label));
  return it == symbol_->labels.end() ? 0 : it->second;
}

void Clip::setPlaying(bool on) {
  playing_ = on;
  activityChanged();
}

void Clip::activityChanged() {
  if (orderSlot_ >= 0) stage_.noteActivity(*this);
}

void Clip::stopAt(int frame) {
  // Play state is set before arriving, so that a frame script which calls play() has the last
  // word. playFrom() keeps the same order for a script that calls stop().
  setPlaying(false);
  frame = std::clamp(frame, 1, totalFrames());
  if (frame != frame_) arrive(frame);
}

void Clip::playFrom(int frame) {
  setPlaying(totalFrames() > 1);
  frame = std::clamp(frame, 1, totalFrames());
  if (frame != frame_) arrive(frame);
}

namespace {
std::string noLabel(const Clip& c, std::string_view label) {
  return c.path() + ": no label \"" + Text_excerpt(label) + "\" in symbol '" + c.symbol().name +
         "'";
}
}  // namespace

void Clip::stopAt(std::string_view label) {
  if (int f = frameOf(label)) return stopAt(f);
  stage_.fault(noLabel(*this, label));
}

void Clip::playFrom(std::string_view label) {
  if (int f = frameOf(label)) return playFrom(f);
  stage_.fault(noLabel(*this, label));
}

void Clip::nextFrame() {
  setPlaying(false);
  if (frame_ < totalFrames()) arrive(frame_ + 1);
}

void Clip::setFrameScript(int frame, FrameScript script) {
  if (!script) {
    scripts_.erase(frame);
    return;
  }
  scripts_[frame] = std::move(script);
  // The script is not run here but queued for the frame pass. Binding again before that pass
  // replaces the script, and only the latest one runs.
  if (frame == frame_ && alive_) {
    pendingFrame_ = frame;
    stage_.addPending(shared_from_this());
  }
}

void Clip::setFrameScript(std::string_view label, FrameScript script) {
  if (int f = frameOf(label)) return setFrameScript(f, std::move(script));
  stage_.fault(path() + ": cannot bind a script to missing label \"" + Text_excerpt(label) +
               "\" of symbol '" + symbol_->name + "'");
}

bool Clip::hasFrameScript(int frame) const {
  return scripts_.count(frame) != 0;
}

void Clip::arrive(int frame) {
  if (!alive_) return;  // a destroyed clip no longer moves or runs scripts
  int old = frame_;
  frame_ = frame;
  touch();
  // Arriving runs the script itself, so a run still pending from an earlier binding is dropped;
  // otherwise leaving the frame and coming back before the pass would run it twice.
  pendingFrame_ = 0;
  reconcileChildren(old, frame);
  auto it = scripts_.find(frame);
  if (it == scripts_.end()) return;
  FrameScript script = it->second;  // the script may rebind its own frame
  // The script may destroy this clip and drop the last reference to it; this one keeps it in
  // memory until the script returns.
  auto keep = shared_from_this();
  script();
}

void Clip::runPendingScript() {
  if (!alive_ || pendingFrame_ == 0 || pendingFrame_ != frame_) return;
  // Cleared before the script runs, so that a script which rebinds its own frame can queue itself
  // for another pass.
  pendingFrame_ = 0;
  auto it = scripts_.find(frame_);
  if (it == scripts_.end()) return;
  FrameScript script = it->second;
  auto keep = shared_from_this();
  script();
}

void Clip::advance() {
  if (!alive_ || !playing_ || totalFrames() <= 1) return;
  arrive(frame_ == totalFrames() ? 1 : frame_ + 1);
}

// Only the two end frames are compared. For a child placed on frames 3 to 5, going 2 to 4 creates
// it, 4 to 5 keeps it with its state, and 5 to 9 destroys it; jumping 2 to 9 never creates it.
void Clip::reconcileChildren(int oldFrame, int newFrame) {
  const auto& placements = symbol_->children;
  auto indexOf = [&](const Clip& c) {
    return static_cast<size_t>(c.placement_ - placements.data());
  };
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    bool was = oldFrame > 0 && p.frames.contains(oldFrame);
    bool is = p.frames.contains(newFrame);
    if (was == is) continue;
    reshape();
    if (was) {
      auto it = std::find_if(children_.begin(), children_.end(),
                             [&](const ClipPtr& c) { return c->placement_ == &p; });
      if (it != children_.end()) {
        // This copy keeps the child alive after the erase, which may remove the last other
        // reference, so that destroy() can still run on it.
        ClipPtr gone = *it;
        children_.erase(it);
        gone->destroy();
      }
      continue;
    }
    const Symbol& sym = p.textField ? textFieldSymbol() : stage_.library().at(p.symbol);
    auto c = std::make_shared<Clip>(stage_, sym, &p);
    c->parent_ = this;
    // Keep timeline children in the order the symbol places them, below script-added ones.
    auto pos = std::find_if(children_.begin(), children_.end(),
                            [&](const ClipPtr& o) { return !o->placement_ || indexOf(*o) > i; });
    // With placements 0 and 2 present and a script-added clip on top, placement 1 goes in before
    // 2, giving 0, 1, 2, script-added.
    children_.insert(pos, std::move(c));
  }
}

// When siblings share a name, the lowest in the stacking order is returned.
ClipPtr Clip::child(std::string_view name) const {
  size_t hash = std::hash<std::string_view>{}(name);
  for (const ClipPtr& c : children_)
    if (c->nameHash_ == hash && c->name_ == name) return c;
  return nullptr;
}

ClipPtr Clip::find(std::string_view dottedPath) const {
  ClipPtr cur;
  const Clip* at = this;
  size_t start = 0;
  // For "a.b" the first turn looks up "a" and moves start to 2, the second looks up "b" and stops.
  // An empty part, as in "a.", is looked up as an empty name.
  while (start <= dottedPath.size()) {
    size_t dot = dottedPath.find('.', start);
    std::string_view part =
        dottedPath.substr(start, dot == std::string_view::npos ? dottedPath.npos : dot - start);
    cur = at->child(part);
    if (!cur) return nullptr;
    at = cur.get();
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return cur;
}

ClipPtr Clip::childAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index];
}

int Clip::childIndex(const Clip& c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == &c) return static_cast<int>(i);
  return -1;
}

void Clip::setChildIndex(const Clip& c, int index) {
  int from = childIndex(c);
  if (from < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (from == index) return;
  ClipPtr keep = children_[from];
  children_.erase(children_.begin() + from);
  // The index counts in the list without the child, which makes it the final position: moving A to
  // 2 in A B C D leaves B C D, then B C A D.
  children_.insert(children_.begin() + index, keep);
  reshape();
}

void Clip::addChild(ClipPtr c) {
  c->parent_ = this;
  children_.push_back(std::move(c));
  reshape();
}

void Clip::touch() {
  stage_.touch();
}

void Clip::reshape() {
  stage_.reshape();
}

// The subtree goes first, while its links are intact. Frame scripts stay stored, but arrive() and
// runPendingScript() refuse to run them once alive_ is false. Destroying a clip again reports no
// further change of shape.
void Clip::destroy() {
  for (const ClipPtr& c : children_) c->destroy();
  children_.clear();
  if (alive_) reshape();
  stage_.leaveOrder(*this);
  alive_ = false;
  parent_ = nullptr;
  enterFrame_.clear();
  pendingFrame_ = 0;
}

void Clip::setRotation(double degrees) {
  // Rotation is kept in -180..180 like the display lists we mirror.
  double r = std::fmod(degrees, 360.0);
  // fmod keeps the sign, so 270 becomes -90 and -190 becomes 170. Exactly -180 is stored as 180,
  // which gives each turn a single form for the comparison below.
  if (r > 180) r -= 360;
  if (r <= -180) r += 360;
  if (r == rotation_) return;
  rotation_ = r;
  placed();
  touch();
}

void Clip::setPosition(double px, double py) {
  if (px == x_ && py == y_) return;
  x_ = px, y_ = py;
  placed();
  touch();
}

void Clip::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  touch();
}

void Clip::setGlow(std::optional<Glow> g) {
  if (g == glow_) return;
  glow_ = std::move(g);
  touch();
}

bool Clip::visibleOnStage() const {
  for (const Clip* c = this; c; c = c->parent_) {
    if (!c->visible_ || !c->alive_) return false;
  }
  return true;
}

const std::string& Clip::text() const {
  return text_;
}
void Clip::setText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  touch();
}

double Clip::value(const std::string& key, double fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Clip::on(PointerKind kind, const std::string& key, PointerHandler handler) {
  listeners(kind).set(key, std::move(handler));
}

void Clip::off(PointerKind kind, const std::string& key) {
  listeners(kind).remove(key);
}

bool Clip::hasListener(PointerKind kind, const std::string& key) const {
  return listeners_[static_cast<size_t>(kind)].has(key);
}

void Clip::onEnterFrame(const std::string& key, std::function<void()> fn) {
  enterFrame_.set(key, std::move(fn));
  activityChanged();
}

void Clip::offEnterFrame(const std::string& key) {
  enterFrame_.remove(key);
  activityChanged();
}

void Clip::dispatchPointer(const PointerEvent& e) {
  if (listeners(e.kind).empty()) return;
  // Each clip the event reaches gets its own copy, so setting `current` leaves the caller's event
  // unchanged.
  PointerEvent mine = e;
  mine.current = this;
  // Every listener of the event as it stood when the event arrived runs.
  for (const auto& [key, fn] : listeners(e.kind).snapshot()) fn(mine);
}

void Clip::runEnterFrame() {
  for (const auto& [key, fn] : enterFrame_.snapshot())
    if (alive_) fn();
}

Transform Transform_placed(double x, double y, double rotation, double scaleX, double scaleY) {
  double r = rotation * kPi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  // Scale applies first, then the turn, then the move: at 90 degrees with scaleX 2, local (1, 0)
  // lands at (x, y + 2).
  return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

void Clip::placed() {
  local_ = Transform_placed(x_, y_, rotation_, scaleX_, scaleY_);
}

Transform Clip::stageTransform() const {
  Transform t = localTransform();
  // Each ancestor multiplies from the left, so the clip's own transform applies first and the
  // root's last.
  for (const Clip* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

namespace {
// Grows `acc` to hold the stage point `p`; `any` says whether it holds anything yet.
void grow(Rect& acc, bool& any, Point p) {
  // The first point replaces the box; growing from the default box would pull in the stage origin.
  // Points (50, 60) and (70, 65) give x 50, y 60, w 20, h 5.
  if (!any) {
    acc = {p.x, p.y, 0, 0};
    any = true;
    return;
  }
  double x0 = std::min(acc.x, p.x), y0 = std::min(acc.y, p.y);
  double x1 = std::max(acc.x + acc.w, p.x), y1 = std::max(acc.y + acc.h, p.y);
  acc = {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Rect_growBox(Rect& acc, bool& any, const Transform& t, double x, double y, double w,
                  double h) {
  // All four corners are needed because a turn can make any of them the outermost: a 10 by 10 box
  // turned 45 degrees is about 14.1 wide.
  for (Point corner : {Point{x, y}, Point{x + w, y}, Point{x, y + h}, Point{x + w, y + h}})
    grow(acc, any, t.apply(corner));
}

void Rect_growShape(Rect& acc, bool& any, const Transform& t, const Shape& s) {
  if (s.kind == ShapeKind::Polygon || s.kind == ShapeKind::Line) {
    for (Point p : s.points) grow(acc, any, t.apply(p));
  } else {
    Rect_growBox(acc, any, t, s.x, s.y, s.w, s.h);
  }
}

void Clip::boundsInto(const Transform& toStage, Rect& acc, bool& any) const {
  if (textField_) Rect_growBox(acc, any, toStage, 0, 0, textField_->w, textField_->h);
  for (const Shape& s : symbol_->shapes)
    if (s.frames.contains(frame_)) Rect_growShape(acc, any, toStage, s);
  // A hidden child is left out with its whole subtree, but the clip that was asked is measured
  // even when it is hidden itself.
  for (const ClipPtr& c : children_)
    if (c->visible_) c->boundsInto(toStage * c->localTransform(), acc, any);
}

Rect Clip::stageBounds() const {
  Rect r;
  bool any = false;
  boundsInto(stageTransform(), r, any);
  // A clip that draws nothing gives the zero box at the origin, which is empty and so overlaps
  // nothing.
  return r;
}

Rect Clip::shownStageBounds() const {
  Rect r = stageBounds().intersection(Rect{0, 0, stage_.width(), stage_.height()});
  for (const Clip* a = this; a; a = a->parent_) {
    if (!a->symbol_->clip) continue;
    const auto& [bx, by, bw, bh] = *a->symbol_->clip;
    Rect box;
    bool any = false;
    Rect_growBox(box, any, a->stageTransform(), bx, by, bw, bh);
    // The cut uses the upright box around the clip box, so a turned clip box cuts away less than
    // its exact outline would.
    r = r.intersection(box);
  }
  return r;
}

bool Clip::overlaps(const Clip& other) const {
  return stageBounds().intersects(other.stageBounds());
}

Point Clip::globalToLocal(Point stagePoint) const {
  return stageTransform().inverse().apply(stagePoint);
}

Point Clip::pointerLocal() const {
  return globalToLocal(stage_.pointer());
}

}  // namespace escape
