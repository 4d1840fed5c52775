// The overlays every level has: the hint button, Home with its leave-level dialog, and the
// no-network popup that pauses play while the device is offline.
#include "engine/clip_names.h"
#include "engine/level_engine.h"

namespace escape {

namespace {
// Online when the platform lists an active interface; a platform that cannot list its
// interfaces counts as offline.
bool deviceOnline(const NetworkService& network) {
  std::optional<std::vector<NetworkInterface>> list = network.interfaces();
  if (!list) return false;
  for (const NetworkInterface& i : *list)
    if (i.active) return true;
  return false;
}
}  // namespace

void LevelEngine::HINT_HOME_FUN() {
  button(part(engine_clip::kHome), "HOME_CLICK_FUN", [this](Clip&) { HOME_CLICK_FUN(); });
  ClipPtr dialog = part(engine_clip::kHomeDialog);
  button(need(dialog, engine_clip::kHomeYes), "HOME_YES_FUN", [this](Clip&) { HOME_YES_FUN(); });
  button(need(dialog, engine_clip::kHomeNo), "HOME_NO_FUN", [this](Clip&) { HOME_NO_FUN(); });
  button(part(engine_clip::kHint), "HINT_CLICK_FUN", [this](Clip&) { HINT_CLICK_FUN(); });
  INTERNETCHECKFUN();
  isConnectionOn();
}

void LevelEngine::HINT_CLICK_FUN() {
  playClick();
  shell_.flags().HINT_PRESSED = true;
  shell_.HINT_CHECK_FUN();
  show(part(engine_clip::kWatch), false);
}

void LevelEngine::HOME_CLICK_FUN() {
  playClick();
  shell_.flags().HOME_PRESSED = true;
  show(part(engine_clip::kHomeDialog), true);
}

void LevelEngine::HOME_NO_FUN() {
  playClick();
  shell_.flags().HOME_PRESSED = false;
  show(part(engine_clip::kHomeDialog), false);
}

void LevelEngine::HOME_YES_FUN() {
  playClick();
  SAVE_FUN();
  show(part(engine_clip::kHomeDialog), false);
  // Released from here on: what follows is the end of this handler, nothing scheduled.
  shell_.releaseController(level_);
  ShellFlags& flags = shell_.flags();
  flags.HOME_PRESSED = false;
  flags.GAME_STARTED = false;
  if (ClipPtr root = shell_.rootClip()) root->stopAt("a4");
}

void LevelEngine::INTERNETCHECKFUN() {
  ClipPtr popUp = part(engine_clip::kPopUp);
  show(popUp, false);
  button(need(popUp, engine_clip::kOk), "okBtnFun", [this](Clip&) { okBtnFun(); });
  shell_.platform().network.onChange(networkKey_, guard([this] { onNetwork_ChangeHandler(); }));
}

void LevelEngine::onNetwork_ChangeHandler() {
  isConnectionOn();
}

void LevelEngine::isConnectionOn() {
  ShellFlags& flags = shell_.flags();
  if (deviceOnline(shell_.platform().network)) {
    show(part(engine_clip::kPopUp), false);
    if (flags.gameInterPause) {
      flags.gameInterPause = false;
      shell_.destroyAd();
      shell_.banner_new();
    }
    return;
  }
  if (GAME_LEVEL->currentFrame() < 2) return;  // the start page does not pause
  flags.gameInterPause = true;
  delay(1000, [this] {
    // The network may have come back during the second: then play has resumed already and
    // the popup would block it with nothing to wait for.
    if (deviceOnline(shell_.platform().network)) return;
    stopSounds();
    show(part(engine_clip::kPopUp), true);
  });
}

void LevelEngine::okBtnFun() {
  playClick();
  // Quitting loses nothing: the level is saved as the exit dialog's Yes saves it.
  SAVE_FUN();
  shell_.platform().device.exitApp();
}

}  // namespace escape
