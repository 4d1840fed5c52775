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
#include "engine/script_host.h"
#include "engine/shell_port.h"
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

  // --- lifecycle (lifecycle.cpp) ---
  /// Reads the save record into the fields; false (and one warning) when it is unusable.
  bool LOAD_FUN();
  void GAME_RESET_FUN();
  /// Binds "PLAYPAGE", the scene labels and "FinalPage" of the level clip.
  void CLIP_PROCESS_FUN();
  /// The start page: offers continue when the store holds a record.
  void CLIP_PLAY_FUN();
  void Play_level_Fun();
  void LOADBTN_Fun();
  /// Level start: overlays, arrows, panel, close-up window, timers.
  void INIT_FUN();
  /// The score tick.
  void gametimer();
  /// The countdown tick.
  void timerFun();
  void AGAINBTN_FUN();
  void NextLevelFun();

  // --- scenes and zoom views (scenes.cpp) ---
  /// `CLIP_<k>_FUN`: the scene script of scene k.
  void CLIP_FUN(int k);
  /// `ZOOM_SHOTS_FUN_<k>`: the binders of the spots and event clips of scene k.
  void ZOOM_SHOTS_FUN(int k);
  void BTN_PROCESS_FUN();
  void BTN_PROC_ARR(Clip& arrow);
  void BTN_VISIBLE_FUN() override;
  void ZOOM_CALL_FUN(const ClipPtr& scene, int first, int last);
  void ZOOM_CHECK_FUN(int n);
  void ZOOM_PRESS_FUN(Clip& spot);
  void ZOOM_RE_SET_FUN(const ClipPtr& scene);
  void DOWN_SET_FUN() override;
  void DisabledFunc() override;
  void EnabledFunc() override;

  // --- inventory (inventory.cpp) ---
  void OBJECT_DRAG_FUN();
  void OBJECT_INIT_FUN();
  void OBJECT_PROC_FUN();
  void OBJ_ARRANGE_FUN();
  void SINGLE_OBJECT_PROC_FUN(const ClipPtr& holder, const std::vector<int>& items) override;
  void S_CLIP_FUN(Clip& pickUp);
  void zoomfun1();
  void OBJECT_SPLICE_FUN(int item) override;
  void SCROLL_FUN();
  void Up_Arr_FUN();
  void Down_Arr_FUN();

  // --- drag and drop (drag_drop.cpp) ---
  void PAN_DOWN_FUN(Clip& icon);
  void PAN_ENTER_FUN();
  void PAN_UP_FUN();
  void MC_HIT_FUN();
  void IW_HIT_FUN();

  // --- close-up window (close_up.cpp) ---
  void IN_WIN_PAN_FUN();
  void CLOSE_BTN_FUN();
  void IN_WIN_OBJ_FUN();

  // --- overlays (overlays.cpp) ---
  void HINT_HOME_FUN();
  void HINT_CLICK_FUN();
  void HOME_CLICK_FUN();
  void HOME_YES_FUN();
  void HOME_NO_FUN();
  void INTERNETCHECKFUN();
  void isConnectionOn();
  void onNetwork_ChangeHandler();
  void okBtnFun();

  // --- ScriptHost ---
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
  void tween(const ClipPtr& clip, TweenProp prop, double to, double ms, Ease ease,
             std::function<void()> done) override;
  std::function<void()> guard(std::function<void()> fn) override;

  const LevelTables& tables() const { return tables_; }
  const LevelState& state() const { return st; }
  ScriptRunner* runner() const { return runner_.get(); }

 private:
  // level_engine.cpp: helpers shared by the concerns
  /// A named child of `parent`, or null with a warning naming what the engine looked for.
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
  void playClick();
  void stopSounds();
  void warn(const std::string& message) const;
  /// Fields back to the level's initial values (creation and reset).
  void initialValues();
  RecordShape recordShape() const;
  /// The record of the store, or nothing (with one warning when it is damaged).
  std::optional<LevelState> storedRecord();
  void startTimers();
  void stopTimer(TimerId& id);
  /// `Clip<k>` on the level clip's scene k.
  ClipPtr sceneClip(int k) const;
  /// The icon `md<i>` in the panel content.
  ClipPtr icon(int item) const;
  /// Ends a drag whose release never reached the level clip, showing the icon again.
  void endDrag();
  /// Whether the close-up window shows "empty" (or is missing).
  bool windowEmpty() const;
  /// Moves the flying copy off the stage to (x, y).
  void parkCopy(double x, double y);
  /// Moves the flying copy to item i's picture at the pointer.
  void copyToPointer(int item);

  const int level_;
  ShellPort& shell_;
  LevelTables tables_;
  std::unique_ptr<ScriptRunner> runner_;
  LocalStore& GAME_SO;
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
  std::string networkKey_, pointerKey_;  // keys of this controller's platform listeners

  // fields of the save record
  LevelState st;
  // lifecycle
  ClipPtr GAME_LEVEL;
  std::array<ClipPtr, 5> GME_VIS_BTNARR;  // entries 1..4: right, left, up, down
  TimerId gid = 0, tInt = 0;
  // scenes
  ClipPtr GME_CLIP, DOWN_CLIP_;
  // inventory, drag and drop, close-ups
  ClipPtr GME_PAN_CLIP, GME_CAL_CLIP, GME_IW_CLIP, Z_IN_WIN_CLIP, GME_DRAG_CLIP;
  std::vector<UseRule> rules_;  // OBJECT_PROC_ARR decoded, item i at i
  bool PAN_PRESSED = false;
  bool dragRouted_ = false;     // the per-frame and release routes of a drag are in place
  bool dragFreshPress_ = false;  // the drag was started by the press being dispatched now
  bool GME_IN_WIN_PRESSED = false;
  int GME_IN_WIN_NUM = 0;
};

}  // namespace escape
