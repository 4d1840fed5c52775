// The level's life: start page, new game and continue, level start, the two ticks, reset, the
// save record, end of play, the final page, play again and next level.
#include <algorithm>

#include "engine/clip_names.h"
#include "engine/level_engine.h"

namespace escape {

namespace {
void setText(const ClipPtr& field, int value) {
  if (field) field->setText(std::to_string(value));
}
}  // namespace

void LevelEngine::CLIP_PROCESS_FUN() {
  GAME_LEVEL->setFrameScript(engine_clip::kStartPage, guard([this] { CLIP_PLAY_FUN(); }));
  for (int k = 1; k <= tables_.sceneCount(); ++k)
    GAME_LEVEL->setFrameScript(engine_clip::Label_name(k), guard([this, k] { CLIP_FUN(k); }));
  GAME_LEVEL->setFrameScript(engine_clip::kFinalPage, guard([this] { FINAL_PAGE_FUN(); }));
}

void LevelEngine::CLIP_PLAY_FUN() {
  GAME_LEVEL->stopAt(engine_clip::kStartPage);
  bool record = LOAD_FUN();
  ClipPtr load = part(engine_clip::kLoad);
  if (record && !st.GameComplete) {
    if (load) load->stopAt(2);
    button(load, "LOADBTN_Fun", [this](Clip&) { LOADBTN_Fun(); });
  } else {
    if (load) load->stopAt(1);
    unbutton(load, "LOADBTN_Fun");
    savedGame_.clear();
    GAME_RESET_FUN();
  }
  button(part(engine_clip::kPlay), "Play_level_Fun", [this](Clip&) { Play_level_Fun(); });
  button(part(engine_clip::kRate), "rateBtn", [this](Clip&) { playClick(); });
}

void LevelEngine::Play_level_Fun() {
  playClick();
  unbutton(part(engine_clip::kPlay), "Play_level_Fun");
  savedGame_.clear();
  GAME_RESET_FUN();
  GAME_LEVEL->stopAt(engine_clip::Label_name(1));
  INIT_FUN();
  OBJECT_PROC_FUN();
}

void LevelEngine::LOADBTN_Fun() {
  playClick();
  unbutton(part(engine_clip::kLoad), "LOADBTN_Fun");
  GAME_LEVEL->stopAt(st.GME_FRAME);
  INIT_FUN();
  OBJ_ARRANGE_FUN();
}

void LevelEngine::INIT_FUN() {
  ShellFlags& flags = shell_.flags();
  flags.GAME_STARTED = true;
  // A leave-level dialog left open by an earlier game of this controller does not carry over.
  flags.HOME_PRESSED = false;
  show(part(engine_clip::kWatch), false);
  show(part(engine_clip::kHomeDialog), false);
  show(part(engine_clip::kPopUp), false);
  if (ClipPtr window = part(engine_clip::kWindow)) window->stopAt(engine_clip::kWindowEmpty);
  st.GME_STARTED = true;
  for (Arrow a : kArrows) arrow(a) = part(Arrow_name(a));
  IN_WIN_PAN_FUN();
  BTN_VISIBLE_FUN();
  BTN_PROCESS_FUN();
  SCROLL_FUN();
  HINT_HOME_FUN();
  GME_PAN_CLIP = need(part(engine_clip::kPanel), engine_clip::kPanelContent);
  GME_CAL_CLIP = part(engine_clip::kCalled);
  GME_IW_CLIP = part(engine_clip::kWindow);
  OBJECT_DRAG_FUN();
  OBJECT_INIT_FUN();
  startTimers();
  // The score and the time show from the start of play, not from the first tick a second later.
  setText(part(engine_clip::kScore), st.Score);
  setText(part(engine_clip::kTime), st.TIMECNT);
}

void LevelEngine::startTimers() {
  // Play starts only from the start page, after the end of play stopped both ticks; stopping
  // them here keeps a second start from leaving a tick running unheld.
  stopTimer(gid);
  stopTimer(tInt);
  Clock& clock = shell_.stage().clock();
  gid = clock.startTimer(1000, guard([this] { gametimer(); }));
  tInt = clock.startTimer(1000, guard([this] { timerFun(); }));
}

namespace {
// The ticks count only while play is on and nothing pauses it.
bool gateOpen(const ShellFlags& f) {
  return f.GAME_STARTED && !f.HINT_PRESSED && !f.GAME_DEACTIVE && !f.HOME_PRESSED &&
         !f.gameInterPause;
}
}  // namespace

void LevelEngine::gametimer() {
  if (!gateOpen(shell_.flags())) return;
  // The score stops at its highest rather than overflow, after some nine years of play.
  if (st.Score <= kScoreMax - 7) st.Score += 7;
  setText(part(engine_clip::kScore), st.Score);
}

void LevelEngine::timerFun() {
  if (!gateOpen(shell_.flags())) return;
  st.TIMECNT -= 1;
  if (st.TIMECNT <= 0) {
    st.TIMECNT = tables_.TIMECNT;
    stopTimer(tInt);
    tInt = shell_.stage().clock().startTimer(1000, guard([this] { timerFun(); }));
  }
  setText(part(engine_clip::kTime), st.TIMECNT);
}

void LevelEngine::GAME_RESET_FUN() {
  shell_.preloadInterstitialAd();
  initialValues();
  if (runner_) runner_->reset();
}

RecordShape LevelEngine::recordShape() const {
  return SaveRecord_shape(tables_);
}

namespace {
// A step under way is written as it will end: a relaunch resumes no delay. A step that closes
// its zoom view leaves it closed in the record too, or a continue would reopen a view whose
// guard already holds and run on from there (an escape changing scene under an open view).
void settleInto(LevelState& s, const Outcome& o, bool subViewOpen) {
  for (int f : o.flags)
    if (f >= 1 && f < static_cast<int>(s.HIT_ID_ARR.size())) s.HIT_ID_ARR[f] = 1;
  for (int i : o.usedUp)
    s.GME_ARRAY.erase(std::remove(s.GME_ARRAY.begin(), s.GME_ARRAY.end(), i), s.GME_ARRAY.end());
  if (o.closesView && !subViewOpen) s.GME_TOPCOUNT = 0, s.GME_ID = 0;
}
}  // namespace

void LevelEngine::SAVE_FUN() {
  settleLeft();
  LevelState record = st;
  for (const Outcome& o : steps_.outcomes()) settleInto(record, o, DOWN_CLIP_ != nullptr);
  savedGame_.write(SaveRecord_write(record, tables_.sameHitKey));
}

bool LevelEngine::LOAD_FUN() {
  std::optional<LevelState> record = storedRecord();
  if (!record) return false;
  st = std::move(*record);
  return true;
}

void LevelEngine::REMOVE_LIST() {
  stopTimer(gid);
  stopTimer(tInt);
  shell_.flags().GAME_STARTED = false;
  for (int i = 1; i <= st.GME_TOTAL; ++i)
    if (ClipPtr md = GME_PAN_CLIP ? GME_PAN_CLIP->child(engine_clip::Icon_name(i)) : nullptr) {
      md->setHandCursor(false);
      md->off(PointerKind::Press, "PAN_DOWN_FUN");
    }
  stopSounds();
}

void LevelEngine::FINAL_PAGE_FUN() {
  escapeHeld_ = false;
  GAME_LEVEL->stopAt(engine_clip::kFinalPage);
  setText(part(engine_clip::kTotal), st.Score);
  EnabledFunc();
  GAME_RESET_FUN();
  if (ClipPtr seq = shell_.ADSCLIP()) {
    seq->stopAt(engine_clip::kSequenceRest);
    seq->setVisible(true);
  }
  st.TIMECNT = tables_.TIMECNT;
  savedGame_.clear();
  button(part(engine_clip::kAgain), "AGAINBTN_FUN", [this](Clip&) { AGAINBTN_FUN(); });
  button(part(engine_clip::kRate), "rateBtn", [this](Clip&) { playClick(); });
  button(part(engine_clip::kNextLevel), "NextLevelFun", [this](Clip&) { NextLevelFun(); });
}

void LevelEngine::AGAINBTN_FUN() {
  GAME_RESET_FUN();
  savedGame_.clear();
  stopTimer(gid);
  stopSounds();
  GAME_LEVEL->stopAt(engine_clip::kStartPage);
}

void LevelEngine::NextLevelFun() {
  GAME_RESET_FUN();
  savedGame_.clear();
  stopTimer(gid);
  stopSounds();
  ShellFlags& flags = shell_.flags();
  flags.HOME_PRESSED = false;
  flags.GAME_STARTED = false;
  shell_.releaseController(level_);
  shell_.Level_next();
}

}  // namespace escape
