// The game screen ("a5"): the loading curtain, the level clip and its controller, the hint.
#include "shell/clip_names.h"
#include "shell/main_class.h"

namespace escape {

void MainClass::GAME_PROCESS_FUN() {
  GAME_MC->stopAt("a5");
  LOADPANCLIP = needRoot(shell_clip::kLoadPanel);
  if (LOADPANCLIP) {
    LOADPANCLIP->stopAt("a1");
    LOADPANCLIP->setFrameScript("a1", [this] { LOADPANCLIP_1(); });
    LOADPANCLIP->setFrameScript("a2", [this] { LOADPANCLIP_2(); });
    LOADPANCLIP->setFrameScript("a3", [this] { LOADPANCLIP_3(); });
    LOADPANCLIP->setFrameScript("a4", [this] { LOADPANCLIP_4(); });
    // Leaving "a1" at once cancels its pending script, so the curtain is not stopped there.
    LOADPANCLIP->playFrom("a2");
  }
  GAMELEVEL_START_FUN();
  GAME_AD_FUN();
}

void MainClass::LOADPANCLIP_1() {
  LOADPANCLIP->stopAt("a1");
}
void MainClass::LOADPANCLIP_2() {
  Main_DisabledFunc();
}
void MainClass::LOADPANCLIP_3() {
  Main_EnabledFunc();
}

void MainClass::LOADPANCLIP_4() {
  LOADPANCLIP->stopAt("a4");
  LOADPANCLIP->stopAt("a1");
}

void MainClass::GAMELEVEL_START_FUN() {
  GAME_MC_SUB = needRoot(shell_clip::kGame);
  if (!GAME_MC_SUB) return;
  GAME_MC_SUB->stopAt(flags_.LEVEL_NUM);
  // The script of the frame shown runs on the next frame pass and creates the controller.
  for (int n = 1; hasRoom(n); ++n)
    GAME_MC_SUB->setFrameScript("a" + std::to_string(n), [this, n] { LEVEL_FUN(n); });
}

void MainClass::LEVEL_FUN(int n) {
  std::string index = std::to_string(n);
  GAME_MC_SUB->stopAt("a" + index);
  GAME_MC_SUB_LEVEL[n] = need(GAME_MC_SUB, shell_clip::LevelClip_name(n));
  if (Obj[n]) retire(n);
  if (factory_ && GAME_MC_SUB_LEVEL[n]) Obj[n] = factory_(n, GAME_MC_SUB_LEVEL[n], *this);
}

void MainClass::releaseController(int level) {
  if (hasRoom(level) && Obj[level]) retire(level);
}

void MainClass::retire(int level) {
  Obj[level]->release();
  // The controller may be releasing itself from one of its own handlers: it is destroyed only
  // after that handler has returned.
  retired_.push_back(std::move(Obj[level]));
  stage_.clock().delay(0, [this] { retired_.clear(); });
}

void MainClass::HINT_CHECK_FUN() {
  if (!flags_.HINT_PRESSED) return;
  flags_.HINT_PRESSED = false;
  int n = flags_.LEVEL_NUM;
  if (!hasRoom(n)) return;
  const std::string& address = rooms_[static_cast<size_t>(n - 1)].walkthrough;  // WalkIdArr[n]
  if (!address.empty()) platform_.browser.open(address);
}

}  // namespace escape
