// A stand-in for the app shell, for the engine's tests and benchmarks: the shell flags, the
// input lock on the root, the click sound and hint through the platform, and counters of what a
// controller asked for.
#pragma once

#include <string>
#include <vector>

#include "engine/shell_port.h"

namespace escape::test {

/// The shell side of a controller: flags, the input lock on the root, and counters.
class FakeShell : public ShellPort {
 public:
  FakeShell(Stage& stage, Platform& platform) : stage_(stage), platform_(platform) {}
  ShellFlags& flags() override { return flags_; }
  Stage& stage() override { return stage_; }
  Platform& platform() override { return platform_; }
  ClipPtr rootClip() override { return stage_.root(); }
  void playSound(const std::string& name) override {
    if (name == "Button") ++clicks;
    platform_.sound.play(name);
  }
  void Main_DisabledFunc() override { stage_.root()->setChildrenPointerEnabled(false); }
  void Main_EnabledFunc() override { stage_.root()->setChildrenPointerEnabled(true); }
  void HINT_CHECK_FUN() override {
    if (!flags_.HINT_PRESSED) return;
    flags_.HINT_PRESSED = false;
    platform_.browser.open("walkthrough " + std::to_string(flags_.LEVEL_NUM));
  }
  void preloadInterstitialAd() override { ++preloads; }
  void destroyAd() override { ++adsDestroyed; }
  void banner_new() override { ++bannersNew; }
  void Level_next() override { ++levelNext; }
  void releaseController(int level) override {
    released.push_back(level);
    if (controller) controller->release();
  }
  ClipPtr ADSCLIP() override { return nullptr; }
  ClipPtr ADS_SUBCLIP() override { return nullptr; }

  LevelController* controller = nullptr;
  int clicks = 0, preloads = 0, adsDestroyed = 0, bannersNew = 0, levelNext = 0;
  std::vector<int> released;

 private:
  Stage& stage_;
  Platform& platform_;
  ShellFlags flags_;
};

}  // namespace escape::test
