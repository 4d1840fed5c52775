// A room played without the app shell, for the fuzz harnesses: the shipped content on a stage,
// headless services, the stores given, a stand-in shell, and the controller of one level made
// from a level file as the game makes it.
#pragma once

#include <memory>
#include <string>

#include "engine/shell_port.h"
#include "platform/content.h"
#include "platform/headless/headless.h"
#include "platform/stage.h"
#include "support/fake_shell.h"

namespace escape::fuzz {

/// The shipped content, loaded once.
const Library& Room_content();

class Room {
 public:
  explicit Room(StoreProvider& stores);
  ~Room();
  /// Makes the controller of `level` from `file` on the level clip; false when it is refused.
  bool open(int level, const std::string& file);
  /// Taps the centre of the clip at `path` under the level clip ("Play_level"), if it is there.
  void tap(const std::string& path);
  /// Lets `ms` of time pass.
  void play(double ms) { stage_.advance(ms); }
  LevelController& controller() { return *controller_; }

 private:
  Stage stage_;
  HeadlessServices services_;
  Platform platform_;
  test::FakeShell shell_;
  ClipPtr levelClip_;
  std::unique_ptr<LevelController> controller_;
};

}  // namespace escape::fuzz
