// A real stage on the game's content with the shell started on the headless browser, network and
// device, a sound service and an ad client that log every call, in-memory stores, and a fake
// level controller that logs what the shell asks of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "levels/levels.h"
#include "platform/headless/headless.h"
#include "settings.h"
#include "shell/main_class.h"
#include "support/stage_faults.h"

namespace escape::test {

struct RecordingSound : SoundService {
  void play(const std::string& name) override { names.push_back(name); }
  void stopAll() override { ++stops; }
  std::vector<std::string> names;
  int stops = 0;
};

// Records every call by name; `onEvent` lets a test deliver the client's events.
struct RecordingAds : AdClient {
  void setUp(const std::string&, std::function<void(AdType, AdEvent)> fn) override {
    log("setUp");
    onEvent = std::move(fn);
  }
  void prepareBanner(const std::string&) override { log("prepareBanner"); }
  void loadBanner() override { log("loadBanner"); }
  void disposeBanner() override { log("disposeBanner"); }
  void placeBanner(double x, double y) override {
    log("placeBanner " + std::to_string(int(x)) + " " + std::to_string(int(y)));
  }
  double bannerHeight() const override { return 50; }
  void prepareInterstitial(const std::string&) override { log("prepareInterstitial"); }
  void loadInterstitial() override { log("loadInterstitial"); }
  void showInterstitial() override { log("showInterstitial"); }
  void disposeInterstitial() override { log("disposeInterstitial"); }
  void loadRewarded(const std::string&) override { log("loadRewarded"); }
  void showRewarded() override { log("showRewarded"); }
  const std::vector<std::string>& calls() const { return calls_; }
  void log(std::string c) { calls_.push_back(std::move(c)); }
  int count(const std::string& c) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), c));
  }
  std::vector<std::string> calls_;
  std::function<void(AdType, AdEvent)> onEvent;
};

struct MemoryStore : LocalStore {
  int size() override { return static_cast<int>(data.size()); }
  std::optional<Json> get(const std::string& k) override {
    auto it = data.find(k);
    return it == data.end() ? std::nullopt : std::optional<Json>(it->second);
  }
  std::map<std::string, Json> all() override { return data; }
  void writeRecord(const std::map<std::string, Json>& r) override { data = r; }
  void clear() override { data.clear(); }
  std::map<std::string, Json> data;
};

struct MemoryStores : StoreProvider {
  LocalStore& open(const std::string& name) override { return stores[name]; }
  std::map<std::string, MemoryStore> stores;
};

// What fake controllers were asked, oldest first ("create 1", "SAVE_FUN 1", "release 1", ...).
using ControllerLog = std::vector<std::string>;

class FakeController : public LevelController {
 public:
  FakeController(int level, ClipPtr clip, ShellPort& shell, ControllerLog& log)
      : level_(level), clip_(std::move(clip)), shell_(shell), log_(log) {
    note("create");
  }
  ~FakeController() override { note("destroy"); }
  void SAVE_FUN() override { note("SAVE_FUN"); }
  void REMOVE_LIST() override { note("REMOVE_LIST"); }
  void FINAL_PAGE_FUN() override {
    note("FINAL_PAGE_FUN");
    // As the level's final page does: the sequence clip rests at "a1", shown.
    if (ClipPtr seq = shell_.ADSCLIP()) {
      seq->stopAt("a1");
      seq->setVisible(true);
    }
    shell_.Main_EnabledFunc();
  }
  void release() override { note("release"); }
  void onDeactivate() override { note("onDeactivate"); }
  std::optional<Json> field(const std::string&) const override { return std::nullopt; }

  /// Next level on the final page: the controller releases itself, then asks for the page.
  void nextLevel() {
    shell_.flags().GAME_STARTED = false;
    shell_.releaseController(level_);
    note("after release");  // still running inside its own handler
    shell_.Level_next();
  }
  /// The escape clip's sequence label, as the level drives it.
  void startSequence() {
    shell_.flags().LevelCompletbg = true;
    ClipPtr seq = shell_.ADSCLIP();
    seq->setVisible(true);
    seq->stopAt("a2");
    shell_.ADS_SUBCLIP()->playFrom("a2");
  }
  const ClipPtr& clip() const { return clip_; }

 private:
  void note(const std::string& what) { log_.push_back(what + " " + std::to_string(level_)); }
  int level_;
  ClipPtr clip_;
  ShellPort& shell_;
  ControllerLog& log_;
};

// The content, loaded once for the whole test program.
inline const Library& gameContent() {
  static const Library lib = Library_loadDir(settings::kAssetsDir);
  return lib;
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() : platform{sound, browser, network, device, ads, stores} {}

  /// Starts the shell; `android` selects the platform kind before start-up.
  void start(bool android = false) {
    device = HeadlessDevice(android);
    stage = std::make_unique<Stage>(gameContent());
    shell = std::make_unique<MainClass>(
        *stage, platform,
        [this](int level, ClipPtr clip, ShellPort& port) -> std::unique_ptr<LevelController> {
          if (!controllerLevels.count(level)) return nullptr;
          return std::make_unique<FakeController>(level, std::move(clip), port, controllers);
        },
        Levels_rooms({}));
    shell->start();
  }
  ~ShellTest() override {
    shell.reset();
    stage.reset();
  }
  /// The content faults met since the last take; any left untaken fails the test.
  std::vector<std::string> takeFaults() { return faults.take(*stage); }
  void TearDown() override {
    if (stage) faults.expectNone(*stage);
  }

  ClipPtr clip(const std::string& path) const { return stage->find(path); }
  std::string label(const std::string& path) const {
    ClipPtr c = clip(path);
    return c ? c->currentLabel() : "<missing " + path + ">";
  }
  /// Whether the input lock is on: a tap anywhere reaches nothing (the root draws everywhere).
  bool locked() const { return stage->hitTarget(400, 240) == nullptr; }
  ShellFlags& flags() { return shell->flags(); }
  /// Whether the unlock flag `flag` ("LevelAdShow2") is set.
  bool unlocked(const char* flag) { return flags().unlocked.count(flag) == 1; }
  FakeController* fake() const { return dynamic_cast<FakeController*>(shell->controller()); }
  bool dialogShown(const std::string& path) const {
    ClipPtr c = clip(path);
    return c && c->x() == 0 && c->y() == 0;
  }

  /// Lets frames pass until `cond` holds; fails the test after `ms`.
  void until(const std::function<bool()>& cond, double ms = 10000) {
    double end = stage->clock().nowMs() + ms;
    while (!cond()) {
      ASSERT_LT(stage->clock().nowMs(), end) << "condition not met in " << ms << " ms";
      stage->advanceOneFrame();
    }
  }
  void untilLabel(const std::string& path, const std::string& want, double ms = 10000) {
    until([&] { return label(path) == want; }, ms);
  }
  /// A finger's tap at the centre of the clip: press, and release one frame later.
  void tap(const std::string& path) {
    ClipPtr c = clip(path);
    ASSERT_TRUE(c) << path;
    Rect b = c->stageBounds();
    double x = b.x + b.w / 2, y = b.y + b.h / 2;
    stage->pointerDown(x, y);
    stage->advanceOneFrame();
    stage->pointerUp(x, y);
  }
  void key(DeviceKey k) { device.handlers().key(k); }
  void toLevelSelect() {
    untilLabel("root", "a2");
    tap("play_btn");
    tap("next_btns");
    ASSERT_EQ(label("root"), "a4");
  }
  /// From the level select page into level n, the curtain's locked part over.
  void enterLevel(int n) {
    tap("L" + std::to_string(n));
    ASSERT_EQ(label("root"), "a5");
    untilLabel("Loadpan_mc", "a3");
  }
  /// Opens level n (2 or 3) through the unlock dialog.
  void unlock(int n) {
    tap("L" + std::to_string(n));
    tap("level_ad.levelYes");
  }

  RecordingSound sound;
  HeadlessBrowser browser;
  HeadlessNetwork network{true};
  HeadlessDevice device{false};
  RecordingAds ads;
  MemoryStores stores;
  Platform platform;
  std::set<int> controllerLevels{1};
  ControllerLog controllers;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<MainClass> shell;
  FaultWatch faults;
};

}  // namespace escape::test
