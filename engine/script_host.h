// The two sides of the state-table interpreter.
//
// `ScriptHost` is what the interpreter asks of the level controller: flags, the engine
// operations that scripts call, the level's clips and guarded delays. `ScriptRunner` is what the
// controller asks of the interpreter: bind the scripts of a zoom spot or event clip when its
// scene is shown, bind a close-up's scripts when it is shown, reset puzzle state, answer field
// queries. A level file holds both halves: its "tables" (read by the controller) and its
// "scripts" (read by the interpreter).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/shell_port.h"
#include "platform/clip.h"
#include "platform/clock.h"

namespace escape {

/// A level file that cannot be used; the message names the file, the table and the row.
class LevelDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a solved step has made certain before it ends: hit flags to set, items to use up, and
/// whether it closes the view it stands in.
struct Outcome {
  std::vector<int> flags;
  std::vector<int> usedUp;
  bool closesView = false;
};

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // --- flags (tables indexed from 1) ---
  /// Hit flag h (0 or 1); 0, with a warning, outside `HIT_ID_ARR`.
  virtual int hitFlag(int h) const = 0;
  /// Sets hit flag h to 1.
  virtual void setHitFlag(int h) = 0;
  /// Whether the taken flag of the item is 1.
  virtual bool itemTaken(int item) const = 0;
  /// Entry n of `COMPLETE_ARR`.
  virtual int completeFlag(int n) const = 0;
  /// Sets entry n of `COMPLETE_ARR`.
  virtual void setCompleteFlag(int n, int value) = 0;
  /// Sets `GME_BTNARR[frame][column]` (column 1..4 = right, left, up, down) and refreshes the
  /// arrows (`BTN_VISIBLE_FUN`).
  virtual void showArrow(int frame, int column) = 0;

  // --- engine operations that scripts call ---
  /// Takes the input lock (one switch over the whole display tree).
  virtual void DisabledFunc() = 0;
  /// Releases the input lock, however often it was taken.
  virtual void EnabledFunc() = 0;
  /// Offers the pick-up clips `obj<i>_0` of `holder` for the items of `items`.
  virtual void SINGLE_OBJECT_PROC_FUN(const ClipPtr& holder, const std::vector<int>& items) = 0;
  /// Takes the item out of the inventory order; its icon goes home.
  virtual void OBJECT_SPLICE_FUN(int item) = 0;
  /// Makes the panel icon `md<item>` visible again.
  virtual void showIcon(int item) = 0;
  /// The down action: leaves the sub-view, else closes the zoom view.
  virtual void DOWN_SET_FUN() = 0;
  /// Refreshes the arrow set from `GME_BTNARR` and the zoom state.
  virtual void BTN_VISIBLE_FUN() = 0;
  /// The re-arm pass (`ZOOM_CALL_FUN`) over the zoom range of the scene shown now.
  virtual void rearmScene() = 0;
  /// End of play: timers and panel input stop.
  virtual void REMOVE_LIST() = 0;
  /// The escape has begun: input is locked and the arrows hidden until the final page, whatever
  /// scene scripts or releases of the lock run in between.
  virtual void holdForEscape() = 0;
  /// The view clip whose sub-view is open, or null.
  virtual ClipPtr DOWN_CLIP() const = 0;
  /// Opens (a clip) or ends (null) the sub-view the down arrow leaves first.
  virtual void setDOWN_CLIP(ClipPtr clip) = 0;

  // --- clips and services ---
  /// The level clip (`GAME_LEVEL_<n>`).
  virtual ClipPtr levelClip() const = 0;
  /// The close-up window `IN_WIN_PAN` (`Z_IN_WIN_CLIP`).
  virtual ClipPtr closeUpWindow() const = 0;
  /// The shell: its flags and the level-complete sequence clips.
  virtual ShellPort& shell() = 0;
  /// A one-shot delay that does nothing when it ends after the controller was released.
  virtual void delay(double ms, std::function<void()> fn) = 0;
  /// The delay that ends a solved step shown by `anchor`, a clip standing on its label now.
  /// `outcome` is what the step has made certain. When the anchor leaves that label or the
  /// display tree first (the player closed the view, left the sub-view or the scene), the outcome
  /// is committed then and `end` never runs: what remains is animation for a view that is gone.
  /// Otherwise `end` runs with the anchor when the delay ends. A record written in between holds
  /// the outcome. A step without an anchor runs at its end.
  virtual void stepDelay(double ms, const ClipPtr& anchor, Outcome outcome,
                         std::function<void(const ClipPtr& anchor)> end) = 0;
  /// A tween whose completion does nothing after the controller was released.
  virtual void tween(const ClipPtr& clip, TweenProp prop, double to, double ms, Ease ease,
                     std::function<void()> done) = 0;
  /// Wraps a script or handler so that it does nothing once the controller was released.
  virtual std::function<void()> guard(std::function<void()> fn) = 0;
};

class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  /// `Z_<n>_FUN`: stores the clip of zoom spot or event clip n and binds its scripts.
  virtual void bindSpot(int n, const ClipPtr& clip) = 0;
  /// `IN_WIN_<k>_FUN`: the script of label "a<k>" of the close-up window.
  virtual void bindCloseUp(int k) = 0;
  /// Puzzle state back to the level's initial values (order counters and clips).
  virtual void reset() = 0;
  /// A field of the scripts under its own name (`Z17_CLICK_COUNT`, `Z12_FIN_ARR`, ...).
  virtual std::optional<Json> field(const std::string& name) const = 0;
};

/// Builds the interpreter for the "scripts" section of a level file; throws LevelDataError.
std::unique_ptr<ScriptRunner> ScriptRunner_create(const Json& scripts, const std::string& file,
                                                  ScriptHost& host);

}  // namespace escape
