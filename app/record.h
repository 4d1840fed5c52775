// Writing what a person does in the window as a scenario that `escape run` replays to the same
// state: each command is preceded by `wait MS`, the time the replay must let pass so that it
// gives the command at the clock time at which the window gave it.
//
// The recorder keeps the replay's clock: a wait moves it on by whole milliseconds, a `click` or
// `tap` to the frame after the press (the replay releases one frame after pressing), other
// commands not at all. The window advances its own clock only to times the replay can reach
// from there (`target`), so the replay meets every command at the very same clock time. Without
// a file the clock is kept all the same: the window behaves alike whether it records or not.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/services.h"

namespace escape {

class Recorder {
 public:
  /// Starts writing to `path` (replaced), beginning with the comment lines of `header`; throws
  /// std::runtime_error naming the file when it cannot be written.
  void open(const std::string& path, const std::string& header);

  /// Where the replay's clock stands.
  int64_t now() const { return now_; }
  /// The clock time to advance to when real time is `wishUs` and the clock stands at
  /// `atLeastUs`: the latest time up to `wishUs` the replay can reach by waiting whole
  /// milliseconds, and never before `atLeastUs` or the replay's clock.
  int64_t target(int64_t wishUs, int64_t atLeastUs) const;
  /// Writes `command`, given at clock time `us` (a `target`), with the wait before it.
  void write(int64_t us, const std::string& command);
  /// After a click or tap: the replay's clock stands at the frame after the press.
  void jumpTo(int64_t us) { now_ = us; }
  /// The closing wait up to `us`, where the session ended.
  void finish(int64_t us);

 private:
  int64_t now_ = 0;
  std::ofstream out_;
  std::string path_;
};

/// A stage coordinate as written in a scenario (two decimals at most, no trailing zeros).
std::string Record_number(double v);
/// The value rounded as it is written, so the window delivers what the replay will.
double Record_round(double v);
/// The scenario word of a device key ("back", "menu", "search").
const char* Record_keyName(DeviceKey k);

}  // namespace escape
