// The boundary between the app shell and a level controller.
//
// The engine does not include the shell: it declares here what it needs of it (`ShellPort`),
// and what the shell may ask of a controller (`LevelController`). The shell implements
// `ShellPort` and creates controllers through a `ControllerFactory`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clip.h"
#include "platform/services.h"
#include "platform/stage.h"

namespace escape {

/// The shared flags of the shell that controllers read and write.
struct ShellFlags {
  int LEVEL_NUM = 0;
  bool GAME_STARTED = false;
  bool HOME_PRESSED = false;
  bool HINT_PRESSED = false;
  bool GAME_DEACTIVE = false;
  bool gameInterPause = false;
  bool GAME_ONCE = false;
  bool onLoaderStart = false;
  bool OnLoaderComplete = false;
  bool isBackground = false;
  bool BackPressed = false;
  bool LoadOnce = false;
  bool ExitAdShow = false;
  bool FinalAdShow = false;
  bool LevelCompletbg = false;
  bool OnAdComplete = false;
  bool addisposed = false;
  bool LevelAdShow = false;
  /// The unlock flags set in this run (`LevelAdShow2`, `LevelAdShow3`, ...), by name: a room
  /// whose flag is here is open until the app ends.
  std::set<std::string> unlocked;
};

/// The Boolean flags under their own names, as the runner's queries name them.
inline constexpr std::pair<const char*, bool ShellFlags::*> kShellFlagNames[] = {
    {"GAME_STARTED", &ShellFlags::GAME_STARTED},
    {"HOME_PRESSED", &ShellFlags::HOME_PRESSED},
    {"HINT_PRESSED", &ShellFlags::HINT_PRESSED},
    {"GAME_DEACTIVE", &ShellFlags::GAME_DEACTIVE},
    {"gameInterPause", &ShellFlags::gameInterPause},
    {"GAME_ONCE", &ShellFlags::GAME_ONCE},
    {"onLoaderStart", &ShellFlags::onLoaderStart},
    {"OnLoaderComplete", &ShellFlags::OnLoaderComplete},
    {"isBackground", &ShellFlags::isBackground},
    {"BackPressed", &ShellFlags::BackPressed},
    {"LoadOnce", &ShellFlags::LoadOnce},
    {"ExitAdShow", &ShellFlags::ExitAdShow},
    {"FinalAdShow", &ShellFlags::FinalAdShow},
    {"LevelCompletbg", &ShellFlags::LevelCompletbg},
    {"OnAdComplete", &ShellFlags::OnAdComplete},
    {"addisposed", &ShellFlags::addisposed},
    {"LevelAdShow", &ShellFlags::LevelAdShow},
};

/// What the shell knows of room n, entry n - 1 of the rooms it is given.
struct RoomSettings {
  std::string walkthrough;  // the address the hint opens; "" opens nothing
  std::string unlockFlag;   // the flag of `ShellFlags::unlocked` that opens it; "" for always open
};

/// What a level controller needs of the shell.
class ShellPort {
 public:
  virtual ~ShellPort() = default;
  virtual ShellFlags& flags() = 0;
  virtual Stage& stage() = 0;
  virtual Platform& platform() = 0;
  /// The root clip (the shell's own clip).
  virtual ClipPtr rootClip() = 0;
  virtual void playSound(const std::string& name) = 0;
  /// The input lock over the whole display tree: one switch, not a counter.
  virtual void Main_DisabledFunc() = 0;
  virtual void Main_EnabledFunc() = 0;
  virtual void HINT_CHECK_FUN() = 0;
  virtual void preloadInterstitialAd() = 0;
  virtual void destroyAd() = 0;
  virtual void banner_new() = 0;
  virtual void Level_next() = 0;
  /// Releases the controller held for `level` (its timers and listening stop).
  virtual void releaseController(int level) = 0;
  /// The level-complete sequence clips `nMc` and its child `ins` (null when absent).
  virtual ClipPtr ADSCLIP() = 0;
  virtual ClipPtr ADS_SUBCLIP() = 0;
};

/// What the shell asks of a level controller.
class LevelController {
 public:
  virtual ~LevelController() = default;
  virtual void SAVE_FUN() = 0;
  virtual void REMOVE_LIST() = 0;
  virtual void FINAL_PAGE_FUN() = 0;
  /// Stops the timers and the network listening; nothing of the controller runs afterwards.
  virtual void release() = 0;
  /// The app is going to the background: a drag in progress ends and its icon shows again.
  virtual void onDeactivate() {}
  /// A field under its own name (`Score`, `HIT_ID_ARR`, ...) as JSON, for the runner's queries.
  virtual std::optional<Json> field(const std::string& name) const = 0;
};

/// Creates the controller of level `level` on its level clip, or null when the level has none yet.
using ControllerFactory =
    std::function<std::unique_ptr<LevelController>(int level, ClipPtr levelClip, ShellPort& shell)>;

}  // namespace escape
