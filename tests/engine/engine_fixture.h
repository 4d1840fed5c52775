// The engine's test bench: the test level (content and level file) on a small root, a shell
// that records what a controller asks of it, headless services and stores in memory, and
// pointer helpers that tap and drag like a finger.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/level_engine.h"
#include "platform/headless/headless.h"
#include "platform/stage.h"
#include "support/fake_shell.h"
#include "support/level_engine_probe.h"
#include "support/stage_faults.h"

namespace escape::test {

/// A local store in memory; `unreadable` values count in the size but are not read back. While
/// `failing`, every operation throws as a store whose file is damaged or read-only does.
class MemoryStore : public LocalStore {
 public:
  int size() override;
  std::optional<Json> get(const std::string& key) override;
  std::map<std::string, Json> all() override;
  void writeRecord(const std::map<std::string, Json>& record) override;
  void clear() override;

  std::map<std::string, Json> data;
  int unreadable = 0;
  int writes = 0;
  bool failing = false;

 private:
  void mayFail() const;
};

class MemoryStores : public StoreProvider {
 public:
  LocalStore& open(const std::string& name) override { return stores[name]; }
  std::map<std::string, MemoryStore> stores;
};

/// The test level's file, as JSON.
Json TestLevel_file();
/// The test level's content with a root "TestRoot" that places `MainGameMc1` on its "a5".
std::unique_ptr<Library> TestLevel_library();

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  /// Enters the game screen afresh and creates the controller on the new level clip with
  /// `file` (default: the test level); lets the start page's script run.
  void create(const Json& file = TestLevel_file());
  /// New game from the start page; waits until the intro has unlocked input.
  void newGame();
  /// Writes `record` (built from a fresh controller's state and `edit`) into the store, then
  /// creates a controller and continues it: the player lands in the saved scene.
  void continueWith(const std::function<void(LevelState&)>& edit,
                    const Json& file = TestLevel_file());
  /// Continues on level-clip `frame` after the intro (hit flag 1), with `flags` set and `items`
  /// taken and in the panel, newest first; the item of each use that `flags` holds is taken.
  void continueIn(int frame, const std::vector<int>& flags = {}, const std::vector<int>& items = {},
                  const Json& file = TestLevel_file());
  /// The record a save of the current controller would write.
  std::map<std::string, Json> recordOf(const std::function<void(LevelState&)>& edit);

  LevelEngine& engine() { return *engine_; }
  /// The controller as the interpreter calls it.
  ScriptHost& host() { return LevelEngineProbe::host(*engine_); }
  /// A clip by path under the level clip ("Clip1.m2.m2_1.hitMc"), failing the test if missing.
  ClipPtr at(const std::string& path);
  /// A tap at the centre of the clip: press, one frame, release.
  void click(const std::string& path);
  /// Press on one clip, move to another over 10 frames, hold 10 frames, release.
  void drag(const std::string& from, const std::string& to);
  /// The same, to a point of the stage.
  void drag(const std::string& from, Point to);
  void wait(double ms) { stage->advance(ms); }
  void frames(int n);
  bool locked() const { return !stage->root()->childrenPointerEnabled(); }
  int hit(int h) { return engine_->state().HIT_ID_ARR.at(h); }
  Json field(const std::string& name) { return *engine_->field(name); }
  MemoryStore& store() { return stores.stores["battle1"]; }
  Point centre(const std::string& path);
  /// The content faults met since the last take; any left untaken fails the test.
  std::vector<std::string> takeFaults() { return faults.take(*stage); }
  void TearDown() override { faults.expectNone(*stage); }

  std::unique_ptr<Library> library;
  std::unique_ptr<Stage> stage;
  HeadlessServices services{false, true};
  MemoryStores stores;
  Platform platform;
  std::unique_ptr<FakeShell> shell;
  ClipPtr levelClip;
  std::unique_ptr<LevelEngine> engine_;
  FaultWatch faults;
};

}  // namespace escape::test
