// TimelineClip: one instance of a content symbol in the display tree.
//
// Rules the logic relies on (each guarded by a test in tests/platform):
// - Frames are numbered from 1. A new clip stands on frame 1, stopped, unless its symbol is
//   marked `autoplay`. A playing clip advances one frame per frame pass and loops from its last
//   frame to frame 1; a clip of one frame never advances.
// - A script bound to a frame runs every time the clip arrives on that frame, by a go-to or by
//   playing. A go-to runs the target frame's script before it returns. A go-to to the frame
//   already shown changes only the play state and runs nothing.
// - Binding a script to the frame the clip shows makes it run once on the next frame pass,
//   unless the clip has moved to another frame by then.
// - Arriving on a frame first brings the children in line with the frame: a child placed on a
//   span is created anew, at its frame 1, when the clip enters the span from outside it, and
//   destroyed when the clip leaves the span; then the frame's script runs.
// - A listener registered twice under the same key for the same event counts once.
// - Pointer input: `pointerEnabled` (the clip itself takes pointer events) and
// `childrenPointerEnabled`
//   (its descendants may); an event goes to the deepest clip under the pointer that may take it
//   and bubbles to its ancestors.
// A destroyed clip stays valid memory for whoever still holds it, detached from the tree:
// changing it shows nothing and its scripts never run from a frame pass again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content.h"
#include "platform/keyed_list.h"

namespace escape {

class Stage;
class Clip;
using ClipPtr = std::shared_ptr<Clip>;
using FrameScript = std::function<void()>;

enum class PointerKind { Press, Release, Click, Move };  // Move reaches only stage observers

struct PointerEvent {
  PointerKind kind;
  Clip* target;   // the deepest clip that took the event
  Clip* current;  // the clip whose listener runs
  double stageX, stageY;
};
using PointerHandler = std::function<void(const PointerEvent&)>;

/// The highlight drawn around a clip (an outer glow).
struct Glow {
  Color color{0, 255, 0, 255};
  double blurX = 8, blurY = 8, strength = 5;
  bool operator==(const Glow&) const = default;
};

/// An axis-aligned rectangle in stage coordinates.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool intersects(const Rect& o) const;
  /// The overlap of the two, empty (w = h = 0) when they do not meet.
  Rect intersection(const Rect& o) const;
  bool contains(double px, double py) const;
};

/// A 2-D affine transform (a b c d tx ty), mapping local to parent or stage.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Transform operator*(const Transform& r) const;  // this after r
  Transform inverse() const;
};

/// The transform of a child placed at (x, y), turned by `rotation` degrees and scaled.
Transform Transform_placed(double x, double y, double rotation, double scaleX, double scaleY);

/// Grows `acc` to hold the box (x, y, w, h) mapped by `t`; `any` says whether it holds anything.
void Rect_growBox(Rect& acc, bool& any, const Transform& t, double x, double y, double w, double h);
/// Grows `acc` to hold the shape `s` mapped by `t`.
void Rect_growShape(Rect& acc, bool& any, const Transform& t, const Shape& s);

class Clip : public std::enable_shared_from_this<Clip> {
 public:
  Clip(Stage& stage, const Symbol& symbol, const Placement* placement);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // --- identity ---
  const std::string& name() const { return name_; }
  const Symbol& symbol() const { return *symbol_; }
  Clip* parent() const { return parent_; }
  Stage& stage() const { return stage_; }
  /// Whether the clip is in the display tree (not destroyed or detached).
  bool alive() const { return alive_; }
  /// Instance names from the root down, joined by dots ("root" for the root).
  std::string path() const;

  // --- timeline ---
  int currentFrame() const { return frame_; }
  int totalFrames() const { return symbol_->frames; }
  /// The label of the shown frame, or of the nearest labelled frame before it; "" if none.
  std::string currentLabel() const;
  /// The label table: label name to frame number.
  const std::map<std::string, int>& labels() const { return symbol_->labels; }
  /// The frame of a label, or 0 when the clip has no such label.
  int frameOf(std::string_view label) const;
  bool isPlaying() const { return playing_; }
  void stop() { setPlaying(false); }
  void play() { setPlaying(true); }
  void stopAt(int frame);
  void stopAt(std::string_view label);
  void playFrom(int frame);
  void playFrom(std::string_view label);
  /// Steps to the next frame (if any) and stops there.
  void nextFrame();
  /// Binds `script` to `frame`, replacing what was bound there; an empty script unbinds.
  void setFrameScript(int frame, FrameScript script);
  void setFrameScript(std::string_view label, FrameScript script);
  bool hasFrameScript(int frame) const;

  // --- children and stacking ---
  ClipPtr child(std::string_view name) const;
  /// A descendant by dotted instance names ("a.b.c"); null when any part is missing.
  ClipPtr find(std::string_view dottedPath) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  ClipPtr childAt(int index) const;
  /// Index of a child in the stacking order (0 = bottom), -1 if it is not a child.
  int childIndex(const Clip& child) const;
  /// Moves a child to `index`, clamped to the valid range.
  void setChildIndex(const Clip& child, int index);
  const std::vector<ClipPtr>& children() const { return children_; }

  // --- placement and look ---
  double x() const { return x_; }
  double y() const { return y_; }
  double rotation() const { return rotation_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setX(double v) { setPosition(v, y_); }
  void setY(double v) { setPosition(x_, v); }
  void setPosition(double px, double py);
  void setRotation(double degrees);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  /// Visible itself and every ancestor up to the root, and in the tree.
  bool visibleOnStage() const;
  const std::optional<Glow>& glow() const { return glow_; }
  void setGlow(std::optional<Glow> g);

  // --- text fields ---
  bool isTextField() const { return textField_.has_value(); }
  const std::optional<TextFieldSpec>& textField() const { return textField_; }
  const std::string& text() const;
  void setText(std::string value);

  // --- values the logic stores on a clip (`num`, `ind`, `dx`, ...) ---
  double value(const std::string& key, double fallback = 0) const;
  void setValue(const std::string& key, double v) { values_[key] = v; }

  // --- pointer input ---
  bool pointerEnabled() const { return pointerEnabled_; }
  bool childrenPointerEnabled() const { return childrenPointerEnabled_; }
  void setPointerEnabled(bool on) { pointerEnabled_ = on; }
  void setChildrenPointerEnabled(bool on) { childrenPointerEnabled_ = on; }
  bool handCursor() const { return handCursor_; }
  void setHandCursor(bool on) { handCursor_ = on; }
  /// Registers a listener under `key`; the same key again replaces it and still counts once.
  void on(PointerKind kind, const std::string& key, PointerHandler handler);
  void off(PointerKind kind, const std::string& key);
  bool hasListener(PointerKind kind, const std::string& key) const;
  /// A callback run on every frame pass while the clip is in the tree, under `key`.
  void onEnterFrame(const std::string& key, std::function<void()> fn);
  void offEnterFrame(const std::string& key);
  bool hasEnterFrame() const { return !enterFrame_.empty(); }

  // --- geometry ---
  /// Local to parent.
  const Transform& localTransform() const { return local_; }
  /// Local to stage.
  Transform stageTransform() const;
  /// Bounds of what the clip draws now (its shapes, text and visible children), on the stage.
  Rect stageBounds() const;
  /// The part of stageBounds() that the stage shows: cut to the stage and to the clip boxes of
  /// the ancestors (what a finger could tap); empty when nothing of it shows.
  Rect shownStageBounds() const;
  /// Whether the stage bounds of the two clips intersect.
  bool overlaps(const Clip& other) const;
  Point globalToLocal(Point stagePoint) const;
  /// The pointer position in this clip's coordinates.
  Point pointerLocal() const;

 private:
  // The frame pass, pointer dispatch and the root's lifetime belong to the stage; tests put clips
  // in the tree and click them through ClipProbe (support/clip_probe.h).
  friend class Stage;
  friend struct ClipProbe;

  void dispatchPointer(const PointerEvent& e);
  void runEnterFrame();
  /// Advances a playing clip one frame (frame pass).
  void advance();
  /// Runs the script bound to the current frame when a binding left it pending.
  void runPendingScript();
  /// Detaches the subtree from the tree; its scripts no longer run.
  void destroy();
  /// Adds a child at the top of the stacking order.
  void addChild(ClipPtr c);
  void arrive(int frame);  // set frame, reconcile children, run the script
  void reconcileChildren(int oldFrame, int newFrame);
  /// Tells the stage that what it shows may have changed.
  void touch();
  /// Tells the stage that the tree's shape (which clips, in which order) changed.
  void reshape();
  void boundsInto(const Transform& toStage, Rect& acc, bool& any) const;
  void setPlaying(bool on);
  /// Keeps `local_` in line with the placement, turn and scale.
  void placed();
  /// Tells the stage that whether the clip plays or has per-frame callbacks may have changed.
  void activityChanged();

  Stage& stage_;
  const Symbol* symbol_;
  const Placement* placement_;  // where the parent's symbol placed it; null for the root
  std::string name_;
  size_t nameHash_ = 0;  // of name_: child() compares names only where these match
  Clip* parent_ = nullptr;
  bool alive_ = true;
  int orderSlot_ = -1;  // index in the stage's frame-pass order, -1 when not in it
  std::vector<ClipPtr> children_;

  int frame_ = 1;
  bool playing_ = false;
  int pendingFrame_ = 0;  // frame whose script runs on the next pass; 0 = none
  std::unordered_map<int, FrameScript> scripts_;

  double x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1;
  Transform local_;  // of the five above, kept as they change: hit tests and bounds read it often
  bool visible_ = true;
  std::optional<Glow> glow_;
  std::optional<TextFieldSpec> textField_;
  std::string text_;
  std::unordered_map<std::string, double> values_;

  bool pointerEnabled_ = true, childrenPointerEnabled_ = true, handCursor_ = false;
  KeyedList<PointerHandler>& listeners(PointerKind kind) {
    return listeners_[static_cast<size_t>(kind)];
  }
  std::array<KeyedList<PointerHandler>, 4> listeners_;  // by PointerKind
  KeyedList<std::function<void()>> enterFrame_;
};

}  // namespace escape
