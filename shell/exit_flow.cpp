// Activation and deactivation, the device keys and the exit dialog `ext_level`. Freezing a clip
// keeps it on its frame; resuming plays on from there.
#include <utility>

#include "shell/clip_names.h"
#include "shell/main_class.h"

namespace escape {

namespace {
// The curtain's last frame that deactivation still freezes inside its opening part.
constexpr int kCurtainFreezeLast = 75;
}  // namespace

// The loader when the root shows it at its label "a4", else null.
ClipPtr MainClass::loaderAtAdPoint() const {
  ClipPtr loader = rootChild(shell_clip::kLoader);
  return screen() == "a1" && loader && loader->currentLabel() == "a4" ? loader : nullptr;
}

// The curtain when the game screen shows it past its resting frame, else null.
ClipPtr MainClass::curtainRunning() const {
  bool shown = screen() == "a5" && LOADPANCLIP && LOADPANCLIP->alive();
  return shown && LOADPANCLIP->currentFrame() >= 2 ? LOADPANCLIP : nullptr;
}

// `ins` while the game screen runs the level-complete sequence, else null.
ClipPtr MainClass::sequenceClip() const {
  return screen() == "a5" && sequenceRunning() && ADS_SUBCLIP_ && ADS_SUBCLIP_->alive()
             ? ADS_SUBCLIP_
             : nullptr;
}

void MainClass::saveLevel() {
  if (screen() != "a5") return;
  if (LevelController* c = controller()) c->SAVE_FUN();
}

void MainClass::reloadInterstitialOnGameScreen() {
  if (screen() == "a5" && !sequenceRunning() && flags_.addisposed && !flags_.LevelCompletbg) {
    flags_.addisposed = false;
    preloadInterstitialAd();
  }
}

void MainClass::handleActivate() {
  platform_.device.keepAwake(true);
}

void MainClass::handleDeactivate() {
  flags_.GAME_DEACTIVE = true;
  disposeInterstitial();
  if (ClipPtr ins = sequenceClip()) ins->stop();
  if (ClipPtr curtain = curtainRunning();
      curtain && curtain->currentLabel() == "a3" && curtain->currentFrame() <= kCurtainFreezeLast)
    curtain->stop();
  if (ClipPtr loader = loaderAtAdPoint()) {
    flags_.OnLoaderComplete = true;
    loader->stop();
  }
  if (screen() == "a5") {
    // A drag in progress ends first, so the record holds its item back in the panel.
    if (LevelController* c = controller()) c->onDeactivate();
    saveLevel();
    platform_.sound.stopAll();
  }
}

void MainClass::onResume() {
  flags_.GAME_DEACTIVE = false;
  flags_.isBackground = false;
  flags_.BackPressed = false;
  if (ClipPtr ins = sequenceClip()) ins->play();
  reloadInterstitialOnGameScreen();
  if (screen() == "a1" && flags_.OnLoaderComplete) {
    flags_.OnLoaderComplete = false;
    if (ClipPtr loader = rootChild(shell_clip::kLoader)) loader->play();
  }
  if (ClipPtr curtain = curtainRunning()) curtain->play();
}

void MainClass::handleKeys(DeviceKey key) {
  if (flags_.onLoaderStart) {
    // Every key is taken here: the device's own action is never run.
    destroyAd();
    ExitAdFun();
    return;
  }
  if (key == DeviceKey::Back) platform_.device.exitApp();
}

void MainClass::ExitAdFun() {
  flags_.BackPressed = true;
  // During play the dialog follows the interstitial through the continuation; where none can be
  // asked for (off Android, or with the dialog already up) it comes at once, as elsewhere.
  if (screen() == "a5" && !flags_.LevelCompletbg && !flags_.FinalAdShow &&
      showPendingInterstitial()) {
    flags_.ExitAdShow = true;
    return;
  }
  disposeInterstitial();
  ETween1();
}

void MainClass::dropExitDialogWait() {
  flags_.ExitAdShow = false;
  ++exitDialogWait_;
}

void MainClass::ETween1() {
  dropExitDialogWait();
  flags_.isBackground = true;
  if (ClipPtr loader = loaderAtAdPoint()) {
    flags_.LoadOnce = true;
    loader->stop();
  }
  if (ClipPtr curtain = curtainRunning()) curtain->stop();
  if (ClipPtr ins = sequenceClip()) ins->stop();
  saveLevel();
  platform_.sound.stopAll();
  ClipPtr dialog = needRoot(shell_clip::kExitDialog);
  showDialog(dialog, true);
  // The dialog takes taps whatever play has locked; play's own lock waits until it closes.
  exitDialogUp_ = true;
  applyInputLock();
  if (dialog) {
    makeButton(need(dialog, shell_clip::kExitYes), "ETween2", [this](Clip&) { ETween2(); });
    makeButton(need(dialog, shell_clip::kExitNo), "ETween3", [this](Clip&) { ETween3(); });
  }
  disposeInterstitial();
}

void MainClass::ETween2() {
  flags_.isBackground = false;
  flags_.onLoaderStart = false;
  flags_.BackPressed = false;
  ClipPtr dialog = rootChild(shell_clip::kExitDialog);
  if (ClipPtr yes = dialog ? dialog->child(shell_clip::kExitYes) : nullptr)
    yes->off(PointerKind::Click, "ETween2");
  showDialog(dialog, false);
  saveLevel();
  platform_.device.exitApp();
}

void MainClass::ETween3() {
  flags_.isBackground = false;
  flags_.BackPressed = false;
  dropExitDialogWait();
  if (ClipPtr curtain = curtainRunning()) curtain->play();
  if (screen() == "a4" || screen() == "a5") banner_new();  // the key disposed it
  // Cleared on every screen: the loader may have gone on to the title page behind the dialog.
  if (std::exchange(flags_.LoadOnce, false) && screen() == "a1")
    if (ClipPtr loader = rootChild(shell_clip::kLoader)) loader->play();
  reloadInterstitialOnGameScreen();
  if (ClipPtr ins = sequenceClip()) ins->play();
  ClipPtr dialog = rootChild(shell_clip::kExitDialog);
  if (ClipPtr no = dialog ? dialog->child(shell_clip::kExitNo) : nullptr)
    no->off(PointerKind::Click, "ETween3");
  showDialog(dialog, false);
  exitDialogUp_ = false;
  applyInputLock();
}

}  // namespace escape
