// The stage: the display tree under one root clip, the clock, the frame pass and pointer input.
//
// One frame pass, in this order:
//   1. scripts left pending by bindings to the shown frame (in binding order);
//   2. playheads advance, parents before children, running the scripts of entered frames
//      (clips created during the pass start advancing on the next one);
//   3. tweens are stepped and finished;
//   4. per-frame callbacks (`Clip::onEnterFrame`).
// Drawing is done by the front end after a pass. Frame passes happen every 1000 / frameRate ms.
// A stage at rest (no script pending, no clip playing, no per-frame callback, no tween) lets
// frame passes go by uncounted in work: they would change nothing, so time jumps to the next
// timer or delay and only the pass count moves on. The order of step 2 is the tree's preorder,
// kept from pass to pass and built again only after the tree changed shape.
//
// `generation()` counts the changes to what the stage shows (a frame entered, a clip placed,
// shown or hidden, a text or glow set, clips added, removed or restacked, the notice): a front
// end draws again only when it moved.
//
// Pointer input at stage coordinates (800 x 480, origin top-left): a press or release goes to
// the topmost visible clip under the point that draws something there, or, when that clip does
// not take input, to its nearest ancestor that does; a clip whose ancestor has
// `childrenPointerEnabled` off hands the event to that ancestor. A click is a press and a release
// on the same clip. Events bubble from the target to the root.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clip.h"
#include "platform/clock.h"
#include "platform/content.h"
#include "platform/keyed_list.h"
#include "platform/slot_set.h"

namespace escape {

class Stage {
 public:
  explicit Stage(const Library& library);
  ~Stage();

  const Library& library() const { return library_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  double width() const { return library_.stageWidth; }
  double height() const { return library_.stageHeight; }

  /// Creates the root clip from the library's root symbol (frame 1, stopped).
  ClipPtr createRoot();
  /// Creates a detached instance of a symbol (for tests and tools).
  ClipPtr instantiate(const std::string& symbol);
  ClipPtr root() const { return root_; }

  /// A clip by dotted path from the root ("root" is the root); null when missing. What a path
  /// names is kept until the tree changes shape, so asking again costs one look-up.
  ClipPtr find(std::string_view path) const;

  /// Runs timers, delays and frame passes in time order until `ms` of time have passed.
  void advance(double ms);
  /// Same, up to an absolute time.
  void advanceTo(int64_t us);
  /// Lets time pass up to and including the next frame pass.
  void advanceOneFrame();
  /// Runs now the scripts left pending by bindings to the shown frame (what the next frame pass
  /// would run first), and those they leave pending in turn. A front end settles the stage
  /// before it draws it or tells what it shows, so no drawing shows a clip before the script
  /// bound to its frame has run (a re-entered scene in its first looks).
  void settle();
  /// Runs one frame pass at the current time.
  void framePass();
  int64_t frameIntervalUs() const;
  uint64_t framesPassed() const { return frames_; }
  /// Whether a frame pass now would change nothing (see above).
  bool atRest();
  /// The time of the next timer, delay or frame pass that can change anything.
  int64_t nextDueUs();
  /// Grows whenever what the stage shows may have changed; equal values show the same picture.
  uint64_t generation() const { return generation_; }

  // --- pointer ---
  void pointerDown(double x, double y);
  void pointerMove(double x, double y);
  void pointerUp(double x, double y);
  Point pointer() const { return pointer_; }
  /// The clip a press at (x, y) would reach, or null.
  Clip* hitTarget(double x, double y) const;
  /// Whether the clip a press would reach at (x, y) shows a hand cursor.
  bool handCursorAt(double x, double y) const;

  /// Observes every press, move and release whatever it reaches (even while input is locked).
  using PointerObserver = std::function<void(PointerKind kind, Point at)>;
  void observePointer(const std::string& key, PointerObserver fn);
  void unobservePointer(const std::string& key);

  /// A trouble of the device or of saved data met at run time (a damaged save): the game goes
  /// on. Printed once per message on stderr.
  void warn(const std::string& message);
  const std::vector<std::string>& warnings() const { return warnings_; }
  /// A fault of the content or of a level file met at run time: the logic looked up a clip or a
  /// label the content lacks, or a table entry the level file lacks. Printed once per message on
  /// stderr; `escape run` and the engines' tests fail on it.
  void fault(const std::string& message);
  const std::vector<std::string>& faults() const { return faults_; }

  /// A trouble the player must know of (progress that could not be saved): one line that the
  /// renderer shows over the top of the stage until it is cleared. `detail` goes to stderr when
  /// the notice first shows, so a trouble that lasts is reported once.
  void showNotice(const std::string& line, const std::string& detail);
  void clearNotice();
  const std::string& notice() const { return notice_; }

 private:
  friend class Clip;  // a binding to the shown frame leaves its script pending here
  /// Files a clip of the order under `plays_` and `entersFrame_` as it stands now.
  void noteActivity(const Clip& clip);
  void addPending(const ClipPtr& clip);
  void touch() { ++generation_; }
  void reshape() { ++shape_, ++generation_; }
  /// The frame-pass order of the tree as it stands now (when it changed shape since).
  void buildOrder();
  /// Takes a destroyed clip out of the order, so a pass under way skips it.
  void leaveOrder(Clip& clip);
  int64_t frameAt(uint64_t index) const;
  void runPending();
  Clip* deepestAt(Clip& clip, const Transform& parentToStage, double x, double y) const;
  /// Sends an event to `target` and then to each of its ancestors up to the root.
  static void bubble(Clip* target, PointerKind kind, Point at);
  uint64_t nextFrameIndex() const;

  const Library& library_;
  Clock clock_;
  ClipPtr root_;
  std::vector<std::weak_ptr<Clip>> pending_;
  uint64_t frames_ = 0;
  uint64_t generation_ = 0;
  uint64_t shape_ = 0;                // grows when clips are added, removed or restacked
  uint64_t orderShape_ = UINT64_MAX;  // the shape `order_` was built for
  std::vector<Clip*> order_;          // preorder of the tree; null where a clip was destroyed
  std::vector<Clip*> orderStack_;     // buildOrder's, kept for its room
  // The slots of `order_` whose clips play (on a timeline of more than one frame) and those
  // with per-frame callbacks, kept by the clips as they change: passes and atRest() visit these
  // rather than every clip of the tree.
  SlotSet plays_, entersFrame_;
  // Stage::find's answers for the shape `foundShape_`.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, std::weak_ptr<Clip>, PathHash, std::equal_to<>> found_;
  mutable uint64_t foundShape_ = UINT64_MAX;
  Point pointer_;
  std::weak_ptr<Clip> pressed_;
  KeyedList<PointerObserver> observers_;
  std::vector<std::string> warnings_;
  std::vector<std::string> faults_;
  std::string notice_;
};

}  // namespace escape
