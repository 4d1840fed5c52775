// Start-up, the shared flags by name, the click sound, the input lock and the helpers the
// screens share.
#include "shell/main_class.h"

#include <utility>

namespace escape {

// Binds one frame script to each root label from "a1" to "a5", so moving the root to a label is
// how the shell changes screens. start() has to come first, because it creates the root that the
// input lock and the script binding use without a null check. Obj and GAME_MC_SUB_LEVEL get one
// slot more than there are rooms, so a room's number is also its index.
MainClass::MainClass(Stage& stage, Platform& platform, ControllerFactory factory,
                     std::vector<RoomSettings> rooms)
    : stage_(stage),
      platform_(platform),
      factory_(std::move(factory)),
      rooms_(std::move(rooms)),
      Obj(rooms_.size() + 1),
      GAME_MC_SUB_LEVEL(rooms_.size() + 1) {}

MainClass::~MainClass() {
  // Slots without a controller are null. This runs before the shell's own members are destroyed,
  // so flags and clips still exist during release().
  for (auto& c : Obj)
    if (c) c->release();
}

void MainClass::start() {
  GAME_MC = stage_.createRoot();
  GAME_MC->stop();
  GAME_MC->setPosition(0, 0);
  platform_.device.setHandlers({
      .activated = [this] { handleActivate(); },
      .deactivated = [this] { handleDeactivate(); },
      .resumed = [this] { onResume(); },
      .key = [this](DeviceKey k) { handleKeys(k); },
  });
  adSetUp();
  preloadInterstitialAd();
  preloadRewardAd();
  GAME_START_FUN();
}

void MainClass::GAME_START_FUN() {
  GAME_MC->setFrameScript("a1", [this] { MAIN_LOADER_FUN(); });
  GAME_MC->setFrameScript("a2", [this] { PLAY_PAGE_FUN(); });
  GAME_MC->setFrameScript("a3", [this] { INSTRUCTION_PAGE_FUN(); });
  GAME_MC->setFrameScript("a4", [this] { LEVEL_SELECT_PAGE_FUN(); });
  GAME_MC->setFrameScript("a5", [this] { GAME_PROCESS_FUN(); });
}

std::optional<Json> MainClass::field(const std::string& name) const {
  if (name == "LEVEL_NUM") return Json(flags_.LEVEL_NUM);
  for (const auto& [flagName, member] : kShellFlagNames)
    if (name == flagName) return Json(flags_.*member);
  // A room's unlock flag that is not set gives false, while a name that matches nothing gives
  // nullopt.
  for (const RoomSettings& room : rooms_)
    if (!room.unlockFlag.empty() && name == room.unlockFlag)
      return Json(flags_.unlocked.count(name) == 1);
  return std::nullopt;
}

LevelController* MainClass::controller() const {
  for (const auto& c : Obj)
    if (c) return c.get();
  return nullptr;
}

LevelController* MainClass::levelController() const {
  // With three rooms Obj has slots 0 to 3 and hasRoom() passes 1 to 3, so a LEVEL_NUM of 0 or 4
  // gives null instead of reaching a wrong slot.
  return hasRoom(flags_.LEVEL_NUM) ? Obj[flags_.LEVEL_NUM].get() : nullptr;
}

void MainClass::playSound(const std::string& name) {
  platform_.sound.play(name);
}

void MainClass::Main_DisabledFunc() {
  inputLocked_ = true;
  applyInputLock();
}

void MainClass::Main_EnabledFunc() {
  inputLocked_ = false;
  applyInputLock();
}

void MainClass::applyInputLock() {
  // With play's lock on and the exit dialog up this is true, so the dialog can be clicked while
  // inputLocked_ stays unchanged.
  bool on = exitDialogUp_ || !inputLocked_;
  GAME_MC->setPointerEnabled(on);
  GAME_MC->setChildrenPointerEnabled(on);
}

ClipPtr MainClass::rootChild(const std::string& name) const {
  return GAME_MC ? GAME_MC->child(name) : nullptr;
}

ClipPtr MainClass::need(const ClipPtr& parent, const std::string& name) const {
  if (!parent) return nullptr;
  ClipPtr c = parent->child(name);
  if (!c)
    stage_.fault(parent->path() + "." + name +
                 ": no such clip in the content; the shell looks it up");
  return c;
}

std::string MainClass::screen() const {
  return GAME_MC ? GAME_MC->currentLabel() : "";
}

void MainClass::makeButton(const ClipPtr& clip, const std::string& key,
                           std::function<void(Clip&)> fn) {
  // Lets callers pass the result of need() directly, even when it is null.
  if (!clip) return;
  clip->setPointerEnabled(true);
  clip->setHandCursor(true);
  // The handler gets the clip from the event: holding it here would keep it alive forever.
  clip->on(PointerKind::Click, key,
           [fn = std::move(fn)](const PointerEvent& e) { fn(*e.current); });
}

void MainClass::showDialog(const ClipPtr& dialog, bool shown) {
  if (dialog) dialog->setPosition(0, shown ? 0 : -800);
}

}  // namespace escape
