// What the person does in the window, delivered to the game exactly as a replay of the
// recording will deliver it.
//
// - The pointer (mouse or one finger) in stage coordinates, rounded as a scenario writes them.
// - A tap (press and release within kSlop units of each other) is given when the finger lifts,
//   as the replay gives a `click` or `tap`: a press at the press point, one frame, the release
//   at the same point. It is written as `click PATH` when a click on that clip's centre reaches
//   the same clip at the press and at the release, else as `tap X Y`.
// - A pointer that moves further is a drag: the press is given (and written) when it leaves the
//   kSlop circle, then every `move` and the `release`, each at its own time.
// - Device keys go to the shell's key handler (`key back`); losing and regaining the window
//   deactivates (`background`) and activates and resumes (`foreground`); closing the window
//   deactivates too, unless the app has exited.
// Between events the window advances the clock with `advanceTo`, on the replay's grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/record.h"
#include "platform/services.h"
#include "platform/stage.h"

namespace escape {

class PlayInput {
 public:
  static constexpr double kSlop = 4;  // stage units

  PlayInput(Stage& stage, DeviceService& device, Recorder& recorder);

  /// Lets the game's time run up to real time `us` (or the nearest time a replay can match).
  void advanceTo(int64_t us);
  /// The pointer goes down at a stage point; given to the game once it is known to be a drag.
  void press(Point stage);
  /// The pointer moves; hovering is nothing to the game.
  void move(Point stage);
  /// The pointer comes up: a tap or the end of a drag.
  void release(Point stage);
  /// A device key, given to the app's key handler.
  void key(DeviceKey k);
  /// The window lost (false) or regained (true) the person's attention.
  void setActive(bool active);
  /// The window closes: an app that has not exited goes to the background first, as a phone's
  /// app does before the system ends it, so that the level being played is saved.
  void close();

 private:
  void startDrag();  // the press held back as a possible tap turned out to be a drag
  void tap();
  int64_t now() const { return stage_.clock().nowUs(); }

  Stage& stage_;
  DeviceService& device_;
  Recorder& rec_;
  bool active_ = true;

  bool down_ = false;
  bool tapPending_ = false;  // pressed, not yet given to the game: it may still be a tap
  Point pressAt_;
};

/// Where `click PATH` presses on a clip: the centre of its bounds cut to the stage and to the
/// boxes of its ancestors; nothing when it is hidden or shows nothing.
std::optional<Point> Record_clickPoint(const Clip& clip);

}  // namespace escape
