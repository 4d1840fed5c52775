// LevelEngine: the controller of one level, run with that level's tables and state tables.
//
// It drives the level clip by the labels and named children that LEVEL_FORMAT.md lists: the
// start page, new game and continue, the countdown and score ticks, the save record, scenes and
// zoom views with their arrows, the inventory panel, item use by drag and drop, the item
// close-up window, the hint, home and connectivity overlays, the end of play and the final page.
// The state tables run in the interpreter (`ScriptRunner`), which calls back through
// `ScriptHost`.
//
// Every frame script, pointer listener, timer, delay and tween the controller registers is
// guarded: once the controller is released none of them does anything. Listener keys are the
// names of the handlers, so a set-up that runs again registers nothing twice.
//
// No progress waits on time: a solved step whose end is delayed (`stepDelay`) is under way until
// then, and what it has made certain is committed as soon as the player leaves its view, before
// and after every guarded script and handler, so nothing runs on a state that lacks it; every
// record written while it is under way holds it too.
//
// Sources by concern: lifecycle.cpp (start page, level start, ticks, save, end of play, final
// page), scenes.cpp (scene scripts, arrows, zoom views, input lock), inventory.cpp (panel,
// pick-ups, scrolling), drag_drop.cpp (drag and the use-rule matching), close_up.cpp (item
// close-up window), overlays.cpp (hint, home, connectivity), fields.cpp (fields by name).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/level_tables.h"
#include "engine/save_record.h"
#include "engine/saved_game.h"
#include "engine/script_host.h"
#include "engine/shell_port.h"
#include "engine/steps_under_way.h"
#include "engine/use_rule.h"

namespace escape {

class LevelEngine final : public LevelController, public ScriptHost {
 public:
  /// Builds the interpreter of the level on the controller it is being made for.
  using RunnerMaker = std::function<std::unique_ptr<ScriptRunner>(ScriptHost& host)>;

  /// Creation: opens the level's store, takes the initial values and the level clip, sets up
  /// `LOADBTN` and binds the level clip's labels (`CLIP_PROCESS_FUN`). The interpreter is made
  /// first, so a LevelDataError from it leaves the level clip untouched.
  LevelEngine(int level, ClipPtr levelClip, ShellPort& shell, LevelTables tables,
              const RunnerMaker& makeRunner);
  ~LevelEngine() override;
  LevelEngine(const LevelEngine&) = delete;
  LevelEngine& operator=(const LevelEngine&) = delete;

  // --- LevelController ---
  /// Writes the save record (all seventeen keys, durably).
  void SAVE_FUN() override;
  /// End of play: timers stop, icons lose their press handlers, sounds stop.
  void REMOVE_LIST() override;
  /// The final page (also the script of "FinalPage").
  void FINAL_PAGE_FUN() override;
  /// Timers and network listening stop; nothing of the controller runs afterwards.
  void release() override;
  /// Ends a drag in progress (the app went to the background), showing its icon again.
  void onDeactivate() override;
  /// A field under its own name as JSON, else a field of the scripts; nullopt if unknown.
  std::optional<Json> field(const std::string& name) const override;

  /// The level's tables.
  const LevelTables& tables() const { return tables_; }
  /// The fields the save record holds.
  const LevelState& state() const { return st; }

 private:
  // The handlers run from the level clip's scripts, listeners and timers, and from the
  // interpreter through ScriptHost. Tests and benchmarks reach a few directly through
  // LevelEngineProbe (support/level_engine_probe.h).
  friend struct LevelEngineProbe;

  // --- lifecycle (lifecycle.cpp) ---
  /// Reads the save record into the fields; false (and one warning) when it is unusable.
  bool LOAD_FUN();
  /// Every field and table back to the level's initial values; score and countdown stay.
  void GAME_RESET_FUN();
  /// Binds "PLAYPAGE", the scene labels and "FinalPage" of the level clip.
  void CLIP_PROCESS_FUN();
  /// The start page: loads a record and offers continue when there is one to continue.
  void CLIP_PLAY_FUN();
  /// New game: clears the store, resets, enters scene "a1" and starts play.
  void Play_level_Fun();
  /// Continue: enters the saved scene (and zoom view) and starts play with the saved panel.
  void LOADBTN_Fun();
  /// Level start: overlays, arrows, panel, close-up window, timers.
  void INIT_FUN();
  /// The score tick: +7 while the play gate is open.
  void gametimer();
  /// The countdown tick: -1 while the play gate is open, from 1 back to 480.
  void timerFun();
  /// Play again: reset, clear the store, back to the start page.
  void AGAINBTN_FUN();
  /// Next level: reset, clear the store, release, the level select page.
  void NextLevelFun();

  // --- scenes and zoom views (scenes.cpp) ---
  /// `CLIP_<k>_FUN`: the scene script of scene k.
  void CLIP_FUN(int k);
  /// `ZOOM_SHOTS_FUN_<k>`: the binders of the spots and event clips of scene k.
  void ZOOM_SHOTS_FUN(int k);
  /// Makes the four arrows clickable, numbered 1..4.
  void BTN_PROCESS_FUN();
  /// An arrow's click: right or left to the scene of `GME_LBLARR`, down to `DOWN_SET_FUN`.
  void BTN_PROC_ARR(Clip& arrow);
  /// The arrows for the scene or the open view; the close button follows the window.
  void BTN_VISIBLE_FUN() override;
  /// The re-arm pass over spots first..last of `scene` (only with no zoom view open).
  void ZOOM_CALL_FUN(const ClipPtr& scene, int first, int last);
  /// Sets `COMPLETE_ARR[n]` when every flag of spot n's criteria is 1.
  void ZOOM_CHECK_FUN(int n);
  /// A click on a spot: opens its zoom view on top of its scene.
  void ZOOM_PRESS_FUN(Clip& spot);
  /// Reopens the saved zoom view (`GME_CLIP`) on continue.
  void ZOOM_RE_SET_FUN(const ClipPtr& scene);
  /// The down action: leaves the sub-view, else closes the zoom view and re-arms the scene.
  void DOWN_SET_FUN() override;
  /// Input lock on (the shell's switch).
  void DisabledFunc() override;
  /// Input lock off; while the escape holds it, nothing.
  void EnabledFunc() override;
  /// From the escape to the final page: input locked, every arrow hidden.
  void holdForEscape() override;

  // --- inventory (inventory.cpp) ---
  /// Numbers the icons and routes their presses to `PAN_DOWN_FUN`.
  void OBJECT_DRAG_FUN();
  /// Records each icon's home position.
  void OBJECT_INIT_FUN();
  /// Builds the panel order from the taken flags.
  void OBJECT_PROC_FUN();
  /// Lays the icons of the order out on their slots.
  void OBJ_ARRANGE_FUN();
  /// Offers the pick-up clips `obj<i>_0` of `holder`; hides those already taken.
  void SINGLE_OBJECT_PROC_FUN(const ClipPtr& holder, const std::vector<int>& items) override;
  /// A pick-up: the item is taken and its copy flies into the panel.
  void S_CLIP_FUN(Clip& pickUp);
  /// The end of a pick-up's flight: input lock off, the panel laid out.
  void zoomfun1();
  /// The item leaves the panel (its icon goes home); an item not in the panel is ignored.
  void OBJECT_SPLICE_FUN(int item) override;
  /// Routes the panel's scroll buttons.
  void SCROLL_FUN();
  /// One page down the panel, unless at the last page.
  void Up_Arr_FUN();
  /// One page up the panel, unless at the top.
  void Down_Arr_FUN();

  // --- drag and drop (drag_drop.cpp) ---
  /// A press on an icon: opens its close-up, or starts dragging its copy.
  void PAN_DOWN_FUN(Clip& icon);
  /// Every frame of a drag: the copy follows the pointer; at the stage edge the drag ends.
  void PAN_ENTER_FUN();
  /// The release of a drag: matches the item's use rule.
  void PAN_UP_FUN();
  /// Matches zoom-view and scene uses.
  void MC_HIT_FUN();
  /// Matches close-up uses.
  void IW_HIT_FUN();

  // --- close-up window (close_up.cpp) ---
  /// Binds the close-up binders to the window's labels.
  void IN_WIN_PAN_FUN();
  /// The close button: the window goes to "empty".
  void CLOSE_BTN_FUN();
  /// The close-up check: the shown close-up's item leaves the panel once it is emptied.
  void IN_WIN_OBJ_FUN();

  // --- overlays (overlays.cpp) ---
  /// Sets up Home, its dialog, the hint and the connectivity check.
  void HINT_HOME_FUN();
  /// The hint: opens the level's walkthrough.
  void HINT_CLICK_FUN();
  /// Home: opens the leave-level dialog, pausing the ticks.
  void HOME_CLICK_FUN();
  /// Leave: saves, releases the controller, the level select page.
  void HOME_YES_FUN();
  /// Stay: closes the dialog.
  void HOME_NO_FUN();
  /// Hides the popup, routes its OK, listens to network changes.
  void INTERNETCHECKFUN();
  /// The connectivity check: offline in play pauses and shows the popup a second later.
  void isConnectionOn();
  /// A network change: the connectivity check.
  void onNetwork_ChangeHandler();
  /// OK on the popup: saves the level and quits the app.
  void okBtnFun();

  // --- ScriptHost (see engine/script_host.h) ---
  int hitFlag(int h) const override;
  void setHitFlag(int h) override;
  bool itemTaken(int item) const override;
  int completeFlag(int n) const override;
  void setCompleteFlag(int n, int value) override;
  void showArrow(int frame, int column) override;
  void showIcon(int item) override;
  void rearmScene() override;
  ClipPtr DOWN_CLIP() const override { return DOWN_CLIP_; }
  void setDOWN_CLIP(ClipPtr clip) override { DOWN_CLIP_ = std::move(clip); }
  ClipPtr levelClip() const override { return GAME_LEVEL; }
  ClipPtr closeUpWindow() const override { return Z_IN_WIN_CLIP; }
  ShellPort& shell() override { return shell_; }
  void delay(double ms, std::function<void()> fn) override;
  void stepDelay(double ms, const ClipPtr& anchor, Outcome outcome,
                 std::function<void(const ClipPtr&)> end) override;
  void tween(const ClipPtr& clip, TweenProp prop, double to, double ms, Ease ease,
             std::function<void()> done) override;
  std::function<void()> guard(std::function<void()> fn) override;

  // level_engine.cpp: helpers shared by the concerns
  /// A named child of `parent`, or null with a content fault naming the clip the engine looked for.
  ClipPtr need(const ClipPtr& parent, const std::string& name) const;
  /// A named child of the level clip (see need).
  ClipPtr part(const std::string& name) const { return need(GAME_LEVEL, name); }
  /// Registers a guarded listener on `clip` under `key`; the handler gets the clip listened on.
  void listen(const ClipPtr& clip, PointerKind kind, const std::string& key,
              std::function<void(Clip&)> fn);
  /// Makes `clip` clickable with a hand cursor, running `fn` under `key`.
  void button(const ClipPtr& clip, const std::string& key, std::function<void(Clip&)> fn);
  /// Takes the hand cursor and the click route `key` off `clip`.
  void unbutton(const ClipPtr& clip, const std::string& key);
  /// Shows or hides `clip`; a missing clip is skipped.
  static void show(const ClipPtr& clip, bool on);
  void playClick();
  void stopSounds();
  /// A fault of the content or the level file (Stage::fault).
  void fault(const std::string& message) const;
  /// Fields back to the level's initial values (creation and reset).
  void initialValues();
  RecordShape recordShape() const;
  /// The record of the store, or nothing (with one warning when it is damaged).
  std::optional<LevelState> storedRecord() { return savedGame_.read(recordShape()); }
  /// Commits the outcomes of the steps under way whose views the player has left.
  void settleLeft();
  /// Sets an outcome's flags and takes its items out of the panel.
  void commit(const Outcome& outcome);
  void startTimers();
  void stopTimer(TimerId& id);
  /// `Clip<k>` on the level clip's scene k.
  ClipPtr sceneClip(int k) const;
  /// The clip of an arrow (GME_VIS_BTNARR).
  ClipPtr& arrow(Arrow a) { return GME_VIS_BTNARR[Arrow_number(a)]; }
  /// The icon `md<i>` in the panel content.
  ClipPtr icon(int item) const;
  /// Ends a drag whose release never reached the level clip, showing the icon again.
  void endDrag();
  /// Whether the close-up window shows "empty" (or is missing).
  bool windowEmpty() const;
  /// The use of `item` on `target` by target entry `t` of its rule of `entries` entries, when
  /// the target waits on the entry's label, the copy overlaps its drop area and the hit flag is
  /// 0: sets the flag, locks, plays the target on; false when it does not match.
  bool useOn(const ClipPtr& target, const UseTarget& t, int item, size_t entries);
  /// Moves the flying copy off the stage to (x, y).
  void parkCopy(double x, double y);
  /// Moves the flying copy to item i's picture at the pointer.
  void copyToPointer(int item);

  const int level_;
  ShellPort& shell_;
  LevelTables tables_;
  std::unique_ptr<ScriptRunner> runner_;
  SavedGame savedGame_;  // the level's local store (GAME_SO_<level>) and its save record
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
  std::string networkKey_, pointerKey_;  // keys of this controller's platform listeners

  // fields of the save record
  LevelState st;
  StepsUnderWay steps_;  // solved steps whose delayed end has not come
  // lifecycle
  ClipPtr GAME_LEVEL;
  std::array<ClipPtr, 5> GME_VIS_BTNARR;  // by Arrow_number; entry 0 unused
  TimerId gid = 0, tInt = 0;
  // scenes
  ClipPtr GME_CLIP, DOWN_CLIP_;
  bool escapeHeld_ = false;  // the escape has begun and the final page not yet come
  // inventory, drag and drop, close-ups
  ClipPtr GME_PAN_CLIP, GME_CAL_CLIP, GME_IW_CLIP, Z_IN_WIN_CLIP, GME_DRAG_CLIP;
  std::vector<UseRule> rules_;  // OBJECT_PROC_ARR decoded, item i at i
  bool PAN_PRESSED = false;
  bool dragRouted_ = false;      // the per-frame and release routes of a drag are in place
  bool dragFreshPress_ = false;  // the drag was started by the press being dispatched now
  bool GME_IN_WIN_PRESSED = false;
  int GME_IN_WIN_NUM = 0;
};

}  // namespace escape
