// The level select page ("a4") and the unlock dialog `level_ad` of the rooms that open by a
// video (2 and 3, `LevelAdShow2` and `LevelAdShow3`, and any further room).
#include "shell/clip_names.h"
#include "shell/main_class.h"

namespace escape {

bool MainClass::roomOpen(int n) const {
  if (!hasRoom(n)) return false;
  const std::string& flag = rooms_[static_cast<size_t>(n - 1)].unlockFlag;
  return flag.empty() || flags_.unlocked.count(flag) == 1;
}

void MainClass::roomAhead(int n, bool now) const {
  if (contentAhead_) contentAhead_(shell_clip::LevelClip_path(n), now);
}

void MainClass::LEVEL_SELECT_PAGE_FUN() {
  GAME_MC->stopAt("a4");
  flags_.GAME_STARTED = false;
  if (!flags_.GAME_ONCE) {
    flags_.GAME_ONCE = true;
    banner_new();
  }
  if (flags_.addisposed) {
    flags_.addisposed = false;
    preloadInterstitialAd();
  }
  for (int n = 1; hasRoom(n); ++n) {
    ClipPtr button = needRoot(shell_clip::LevelButton_name(n));
    if (!button) continue;
    button->setValue("num", n);
    button->stopAt(roomOpen(n) ? 1 : 2);
    if (roomOpen(n)) roomAhead(n);
    makeButton(button, "SELECT_LEVEL_FUN", [this](Clip& b) { SELECT_LEVEL_FUN(b); });
  }
}

// No click sound: the game screen or the dialog follows at once.
void MainClass::SELECT_LEVEL_FUN(Clip& button) {
  SELECT_CLIP = button.shared_from_this();
  flags_.LEVEL_NUM = static_cast<int>(button.value("num"));
  if (roomOpen(flags_.LEVEL_NUM)) {
    roomAhead(flags_.LEVEL_NUM, true);
    GAME_MC->stopAt("a5");
  } else
    Ad_Show_Func();
}

void MainClass::Ad_Show_Func() {
  ClipPtr dialog = needRoot(shell_clip::kLevelDialog);
  if (!dialog) return;
  showDialog(dialog, true);
  Main_EnabledFunc();
  makeButton(need(dialog, shell_clip::kLevelYes), "Yes_Tween", [this](Clip&) { Yes_Tween(); });
  makeButton(need(dialog, shell_clip::kLevelNo), "No_Tween", [this](Clip&) { No_Tween(); });
}

void MainClass::Yes_Tween() {
  // While a rewarded video has ended and its close is not yet reported, Yes opens nothing.
  if (screen() == "a4" && !flags_.LevelAdShow && hasRoom(flags_.LEVEL_NUM) &&
      !roomOpen(flags_.LEVEL_NUM)) {
    flags_.unlocked.insert(rooms_[static_cast<size_t>(flags_.LEVEL_NUM - 1)].unlockFlag);
    showPendingReward();
  }
  // Only a level that is now open shows as open; a locked one keeps its padlock.
  if (roomOpen(flags_.LEVEL_NUM)) {
    if (ClipPtr button = rootChild(shell_clip::LevelButton_name(flags_.LEVEL_NUM)))
      button->stopAt(1);
    roomAhead(flags_.LEVEL_NUM);
  }
  ClipPtr dialog = rootChild(shell_clip::kLevelDialog);
  showDialog(dialog, false);
  if (ClipPtr yes = dialog ? dialog->child(shell_clip::kLevelYes) : nullptr)
    yes->off(PointerKind::Click, "Yes_Tween");
}

void MainClass::No_Tween() {
  ClipPtr dialog = rootChild(shell_clip::kLevelDialog);
  showDialog(dialog, false);
  if (ClipPtr no = dialog ? dialog->child(shell_clip::kLevelNo) : nullptr)
    no->off(PointerKind::Click, "No_Tween");
}

void MainClass::Level_next() {
  GAME_MC->stopAt("a4");
}

}  // namespace escape
