// MainClass: the app shell. It is the root clip for the whole run and drives the five screens
// of the root timeline ("a1" loader, "a2" title, "a3" instructions, "a4" level select, "a5" game
// screen), owns the shared flags, the click sound and the input lock, holds the one level
// controller, runs the ads, the level-complete sequence, activation, the device keys and the
// exit dialog.
//
// Every clip, label and child it drives is content (assets/shell.json); `Shell_contentNeeds(rooms)`
// lists them. All work happens on the one thread of the stage: frame scripts, clicks, device and
// ad events, and the one-shot delays after an interstitial request.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/shell_port.h"
#include "shell/ad_retry.h"

namespace escape {

class MainClass : public ShellPort {
 public:
  /// The shell of the rooms `rooms` (room n at entry n - 1), whose controllers `factory` makes.
  MainClass(Stage& stage, Platform& platform, ControllerFactory factory,
            std::vector<RoomSettings> rooms);
  ~MainClass() override;
  MainClass(const MainClass&) = delete;
  MainClass& operator=(const MainClass&) = delete;

  /// Told the path from the root of a clip the shell may make soon (a room's clip, once the room
  /// can be picked on the level select page), so that what it is made from can be read ahead;
  /// with `now` (the room is picked) it is made next, and what it is made from must be in.
  using ContentAhead = std::function<void(const std::string& path, bool now)>;
  void setContentAhead(ContentAhead ahead) { contentAhead_ = std::move(ahead); }

  /// Start-up: takes the root, registers the device handlers, sets up the ads, binds the screens.
  void start();
  /// A shell flag or value by its own name (`LEVEL_NUM`, `GAME_STARTED`, ...); nullopt if unknown.
  std::optional<Json> field(const std::string& name) const;
  /// The controller held in Obj1, Obj2, ... (one per room), or null.
  LevelController* controller() const;

  // --- ShellPort ---
  /// The shared flags; controllers read and write them directly.
  ShellFlags& flags() override { return flags_; }
  /// The stage the shell runs on.
  Stage& stage() override { return stage_; }
  /// The platform services the shell was given.
  Platform& platform() override { return platform_; }
  /// The root clip (`GAME_MC`), null before start().
  ClipPtr rootClip() override { return GAME_MC; }
  /// Plays a content sound once by name ("Button" is the click sound).
  void playSound(const std::string& name) override;
  /// The input lock on: no pointer input for the root and everything below it.
  void Main_DisabledFunc() override;
  /// The input lock off.
  void Main_EnabledFunc() override;
  /// Opens the walkthrough of the current level when a hint press is pending.
  void HINT_CHECK_FUN() override;
  /// Prepares the interstitial and loads it unless the app is frozen, in the background or exiting.
  void preloadInterstitialAd() override;
  /// Disposes the banner.
  void destroyAd() override;
  /// Prepares the banner and loads it.
  void banner_new() override;
  /// Shows the level select page again.
  void Level_next() override;
  /// Releases the controller of `level`; it is destroyed once the current event has returned,
  /// so a controller may release itself from its own handler. What it left scheduled must not
  /// reach it afterwards.
  void releaseController(int level) override;
  /// `nMc` while the game screen shows it, else null.
  ClipPtr ADSCLIP() override;
  /// `ins` while `nMc` runs the sequence, else null.
  ClipPtr ADS_SUBCLIP() override;

 private:
  // The handlers run from the root's frame scripts, clicks, device and ad events. Tests reach
  // the ad continuation directly through MainClassProbe (support/main_class_probe.h).
  friend struct MainClassProbe;

  // --- screens (frame scripts of the root) ---
  /// Binds the screen scripts at the root's labels "a1" to "a5".
  void GAME_START_FUN();
  /// "a1": stops there and binds the loader's scripts.
  void MAIN_LOADER_FUN();
  /// "a2": the title page with `play_btn` and `rateBtn`.
  void PLAY_PAGE_FUN();
  /// "a3": the instructions page with `PrivacyClip`, `next_btns` and `rateBtn`.
  void INSTRUCTION_PAGE_FUN();
  /// "a4": the level select page; the banner on the first visit; the level buttons.
  void LEVEL_SELECT_PAGE_FUN();
  /// "a5": the game screen: curtain, level clip and controller, level-complete sequence.
  void GAME_PROCESS_FUN();

  // --- loader `mainloadmc` ---
  /// "a1": preloads the interstitial and plays from "a2".
  void loader_FUN1();
  /// "a2": input lock on.
  void loader_FUN2();
  /// "a3": from here the device keys open the exit flow.
  void loader_FUN3();
  /// "a4": asks for the interstitial unless the app is exiting or in the background.
  void loader_FUN4();
  /// "a5": input lock off, interstitial disposed, on to the title page.
  void loader_FUN5();

  // --- level select and unlock dialog ---
  /// Click on a level button: enters an open level, offers to unlock a locked one.
  void SELECT_LEVEL_FUN(Clip& button);
  /// Opens the unlock dialog `level_ad`.
  void Ad_Show_Func();
  /// Unlock dialog Yes: opens the chosen level and shows the rewarded video.
  void Yes_Tween();
  /// Unlock dialog No: closes the dialog; the level stays locked.
  void No_Tween();

  // --- game screen ---
  /// Shows frame LEVEL_NUM of `StartGameMc` and binds the level scripts.
  void GAMELEVEL_START_FUN();
  /// `LEVEL_1_FUN`, `LEVEL_2_FUN`, ...: the script of `StartGameMc` "a<n>", for each room n;
  /// takes `MainGameMc<n>` and creates its controller, releasing the old.
  void LEVEL_FUN(int n);
  /// Whether room n is one of the rooms.
  bool hasRoom(int n) const { return n >= 1 && n <= static_cast<int>(rooms_.size()); }
  /// Whether room n is open in this run: always, or once its unlock flag is set.
  bool roomOpen(int n) const;
  /// Room n can be picked from now on: its clip may be made soon (`now`: next).
  void roomAhead(int n, bool now = false) const;
  /// Curtain "a1": rests there.
  void LOADPANCLIP_1();
  /// Curtain "a2": input lock on.
  void LOADPANCLIP_2();
  /// Curtain "a3": input lock off.
  void LOADPANCLIP_3();
  /// Curtain "a4": back to "a1", stopped.
  void LOADPANCLIP_4();

  // --- level-complete sequence ---
  /// Prepares `nMc` on every entry of the game screen.
  void GAME_AD_FUN();
  /// `nMc` "a1": rests there.
  void ADSCLIP_1();
  /// `nMc` "a2": takes `ins` and binds its scripts.
  void ADSCLIP_2();
  /// `ins` "a1": rests there.
  void ADS_SUBCLIP_1();
  /// `ins` "a2": input lock on; the sequence has reached its ad part.
  void ADS_SUBCLIP_2();
  /// `ins` "a3": asks for the interstitial unless the app is exiting or in the background.
  void ADS_SUBCLIP_3();
  /// `ins` "a4": the sequence's own end: the level's end of play and final page.
  void ADS_SUBCLIP_4();
  /// The early end of the sequence, run by the continuation after an interstitial request.
  void FinalPlayGoFun();

  // --- ads ---
  /// Sets up the ad client and prepares the banner (on Android).
  void adSetUp();
  /// Prepares the banner unit.
  void LOAD_BANNER();
  /// Loads the banner unless the exit dialog is up.
  void showSmartBanner();
  /// Asks for the interstitial and schedules the 700 ms continuation; false when it cannot be
  /// asked for (off Android, with the exit dialog up or in the background).
  bool showPendingInterstitial();
  /// Disposes the interstitial; the next reload point loads a fresh one.
  void disposeInterstitial();
  /// Input lock off and a fresh interstitial loaded when one was shown or disposed.
  void InterstitialAdFun();
  /// Loads the rewarded video.
  void preloadRewardAd();
  /// Shows the rewarded video.
  void showPendingReward();
  /// The loader and exit-flow parts of the continuation.
  void PlayGoFun();
  /// Handles one event of the ad client.
  void onAdEvent(AdType type, AdEvent event);

  // --- activation, keys and exit dialog ---
  /// The app is in front: the screen stays awake.
  void handleActivate();
  /// The app goes to the background: pauses, freezes what animates, saves the level.
  void handleDeactivate();
  /// The app is back: clears the pause and resumes what deactivation froze.
  void onResume();
  /// Back, menu, search: quit at once during the first part of the loader, else the exit flow.
  void handleKeys(DeviceKey key);
  /// The exit flow started by a device key: an interstitial during play, else the dialog at once.
  void ExitAdFun();
  /// Shows the exit dialog `ext_level`, freezing what animates and saving the level.
  void ETween1();
  /// Exit dialog Yes: saves and quits.
  void ETween2();
  /// Exit dialog No: hides the dialog and resumes what it froze.
  void ETween3();

  /// The clip under the root by instance name (null when the current screen has none).
  ClipPtr rootChild(const std::string& name) const;
  /// A child of `parent` that the shell relies on, or null with a content fault naming it.
  ClipPtr need(const ClipPtr& parent, const std::string& name) const;
  /// A child of the root that the current screen must show (see need).
  ClipPtr needRoot(const std::string& name) const { return need(GAME_MC, name); }
  /// The root's current label ("a1".."a5").
  std::string screen() const;
  /// The app is in front and no exit is under way: not in the background, not deactivated, no
  /// device key pressed for the exit flow.
  bool inFront() const {
    return !flags_.isBackground && !flags_.BackPressed && !flags_.GAME_DEACTIVE;
  }
  /// The ad client when the platform is Android, else null: off Android no ad call is made.
  AdClient* ads() const;
  /// Makes `clip` clickable with a hand cursor, running `fn` on it under `key`.
  void makeButton(const ClipPtr& clip, const std::string& key, std::function<void(Clip&)> fn);
  /// Places a dialog at (0, 0) or hides it at (0, -800).
  static void showDialog(const ClipPtr& dialog, bool shown);
  /// Whether `nMc` stands on its "a2" (the sequence is running).
  bool sequenceRunning() const;
  /// What deactivation and the exit dialog freeze and resume, each null when not in that state.
  ClipPtr loaderAtAdPoint() const;
  ClipPtr curtainRunning() const;
  ClipPtr sequenceClip() const;
  /// On the game screen: the current controller writes its record.
  void saveLevel();
  /// On the game screen outside the sequence and before any escape: reloads a disposed
  /// interstitial.
  void reloadInterstitialOnGameScreen();
  /// Switches the root's input as play's lock says, but on while the exit dialog is up.
  void applyInputLock();
  /// The exit flow no longer waits for its interstitial: `ExitAdShow` is cleared and a dialog
  /// still scheduled by the continuation does not come.
  void dropExitDialogWait();
  /// The back-off of failed loads of one ad kind.
  AdRetry& retry(AdType type);
  /// After a failed load: loads that kind again once its back-off has passed.
  void retryLater(AdType type);
  /// The controller of level `LEVEL_NUM`, or null.
  LevelController* levelController() const;
  /// Releases the controller in slot `level` and destroys it once the current event is over.
  void retire(int level);

  Stage& stage_;
  Platform& platform_;
  ControllerFactory factory_;
  std::vector<RoomSettings> rooms_;
  ContentAhead contentAhead_;
  ShellFlags flags_;

  ClipPtr GAME_MC;       // the root
  ClipPtr LOADPANCLIP;   // `Loadpan_mc`
  ClipPtr GAME_MC_SUB;   // `StartGameMc`
  ClipPtr ADSCLIP_;      // `nMc`
  ClipPtr ADS_SUBCLIP_;  // `ins`
  ClipPtr SELECT_CLIP;   // the level button last clicked
  // Slot n is Obj<n> and GAME_MC_SUB_LEVEL<n> of room n; slot 0 is unused.
  std::vector<std::unique_ptr<LevelController>> Obj;
  std::vector<ClipPtr> GAME_MC_SUB_LEVEL;
  // Released controllers wait here until the event that released them has returned.
  std::vector<std::unique_ptr<LevelController>> retired_;
  // The input lock as play has set it; while the exit dialog is up the root takes input anyway,
  // and closing the dialog without quitting gives play its lock back.
  bool inputLocked_ = false;
  bool exitDialogUp_ = false;
  // Moves on whenever the exit flow stops waiting, so a dialog it had scheduled is dropped.
  uint64_t exitDialogWait_ = 0;
  // Per ad kind (banner, interstitial, rewarded video).
  std::array<AdRetry, 3> adRetry_;
};

}  // namespace escape
