// Creation and release of a controller, the helpers its concerns share, and the flags the
// state tables read and write.
#include "engine/level_engine.h"
#include "engine/clip_names.h"

namespace escape {

LevelEngine::LevelEngine(int level, ClipPtr levelClip, ShellPort& shell, LevelTables tables,
                         const RunnerMaker& makeRunner)
    : level_(level),
      shell_(shell),
      tables_(std::move(tables)),
      runner_(makeRunner ? makeRunner(*this) : nullptr),
      savedGame_(shell.platform().stores.open(tables_.store), shell.stage(), tables_.store) {
  // Each controller listens under keys of its own, so a released one cannot remove the
  // listeners of the controller that replaced it.
  static unsigned serial = 0;
  std::string id = "@" + std::to_string(++serial);
  networkKey_ = "onNetwork_ChangeHandler" + id;
  pointerKey_ = "PAN_UP_FUN" + id;

  // 1. initial values
  initialValues();
  st.Score = 0;
  st.TIMECNT = tables_.TIMECNT;
  // 2. the level clip and the arrow set
  GAME_LEVEL = std::move(levelClip);
  // The arrows belong to the scene frames and may be missing from the start page: no warning
  // here; level start looks them up again.
  for (Arrow a : kArrows) arrow(a) = GAME_LEVEL->child(Arrow_name(a));
  // 3. the continue control shows whether there is a record
  if (ClipPtr load = part(engine_clip::kLoad)) load->stopAt(storedRecord() ? 2 : 1);
  // 4. the level clip's labels; the start page's script runs on the next frame pass
  CLIP_PROCESS_FUN();
  // A drag ends on any release, also one that never reaches the level clip (off the stage,
  // input locked), and on a new press that does not start one.
  shell_.stage().observePointer(pointerKey_, [this, live = live_](PointerKind kind, Point) {
    if (!*live) return;
    if (kind == PointerKind::Release) endDrag();
    if (kind == PointerKind::Press) {
      if (!dragFreshPress_) endDrag();
      dragFreshPress_ = false;
    }
  });
}

LevelEngine::~LevelEngine() {
  release();
}

void LevelEngine::release() {
  if (!*live_) return;
  *live_ = false;
  stopTimer(gid);
  stopTimer(tInt);
  shell_.platform().network.onChange(networkKey_, {});
  shell_.stage().unobservePointer(pointerKey_);
  if (GAME_LEVEL) {
    GAME_LEVEL->offEnterFrame("PAN_ENTER_FUN");
    GAME_LEVEL->off(PointerKind::Release, "PAN_UP_FUN");
  }
}

void LevelEngine::initialValues() {
  const LevelTables& t = tables_;
  st.SameCount = 0;
  st.SAME_HIT_ARR = false;
  st.GME_STARTED = false;
  st.GME_FINKEY = false;
  st.GameComplete = false;
  st.GME_TOPCOUNT = 0;
  st.GME_ID = 0;
  st.GME_FRAME = 2;
  st.GME_TOTAL = t.GME_TOTAL;
  st.GME_ARRAY.clear();
  st.GME_BTNARR.assign(t.sceneCount() + 2, {0, 0, 0, 0, 0});
  for (int k = 1; k <= t.sceneCount(); ++k)  // scene k is on frame k + 1
    for (Arrow a : kArrows)
      st.GME_BTNARR[k + 1][Arrow_number(a)] =
          FromOne_at(FromOne_at(t.GME_BTNARR, k), Arrow_number(a));
  st.COMPLETE_ARR.assign(t.completeCount + 1, 0);
  for (int n : t.completeAtStart) st.COMPLETE_ARR[n] = 1;
  st.HIT_ID_ARR.assign(t.hitCount + 1, 0);
  st.OBJECTTAKE_ARR.assign(t.GME_TOTAL + 1, 0);
  st.ZOOM_COMPLETE_ARR.assign(t.ZOOM_COMPLETE_ARR.size(), {});
  for (size_t n = 1; n < t.ZOOM_COMPLETE_ARR.size(); ++n)
    st.ZOOM_COMPLETE_ARR[n].assign(t.ZOOM_COMPLETE_ARR[n].size(), 0);
  rules_.assign(1, UseRule{});
  for (size_t i = 1; i < t.OBJECT_PROC_ARR.size(); ++i)
    rules_.push_back(UseRule_decode(t.OBJECT_PROC_ARR[i]));
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  GME_CLIP = nullptr;
  DOWN_CLIP_ = nullptr;
}

// --- helpers ---

ClipPtr LevelEngine::need(const ClipPtr& parent, const std::string& name) const {
  if (!parent) return nullptr;
  ClipPtr c = parent->child(name);
  if (!c)
    fault(parent->path() + "." + name +
          ": no such clip in the content; the level engine looks it up");
  return c;
}

void LevelEngine::listen(const ClipPtr& clip, PointerKind kind, const std::string& key,
                         std::function<void(Clip&)> fn) {
  if (!clip) return;
  clip->on(kind, key, [this, live = live_, fn = std::move(fn)](const PointerEvent& e) {
    if (!*live || !e.current) return;
    settleLeft();
    fn(*e.current);
    if (*live) settleLeft();
  });
}

void LevelEngine::button(const ClipPtr& clip, const std::string& key,
                         std::function<void(Clip&)> fn) {
  if (!clip) return;
  clip->setHandCursor(true);
  listen(clip, PointerKind::Click, key, std::move(fn));
}

void LevelEngine::unbutton(const ClipPtr& clip, const std::string& key) {
  if (!clip) return;
  clip->setHandCursor(false);
  clip->off(PointerKind::Click, key);
}

void LevelEngine::show(const ClipPtr& clip, bool on) {
  if (clip) clip->setVisible(on);
}

void LevelEngine::playClick() {
  shell_.playSound("Button");
}

void LevelEngine::stopSounds() {
  shell_.platform().sound.stopAll();
}

void LevelEngine::fault(const std::string& message) const {
  shell_.stage().fault(message);
}

ClipPtr LevelEngine::sceneClip(int k) const {
  return need(GAME_LEVEL, engine_clip::SceneClip_name(k));
}

ClipPtr LevelEngine::icon(int item) const {
  return need(GME_PAN_CLIP, engine_clip::Icon_name(item));
}

bool LevelEngine::windowEmpty() const {
  return !GME_IW_CLIP || GME_IW_CLIP->currentLabel() == "empty";
}

// --- guarded time ---

std::function<void()> LevelEngine::guard(std::function<void()> fn) {
  return [this, live = live_, fn = std::move(fn)] {
    if (!*live || !fn) return;
    settleLeft();
    fn();
    if (*live) settleLeft();
  };
}

void LevelEngine::delay(double ms, std::function<void()> fn) {
  shell_.stage().clock().delay(ms, guard(std::move(fn)));
}

void LevelEngine::stepDelay(double ms, const ClipPtr& anchor, Outcome outcome,
                            std::function<void(const ClipPtr&)> end) {
  int id = steps_.add(anchor, std::move(outcome));
  // The guard has committed the step already if its anchor was left: then it has ended.
  delay(ms, [this, id, weak = std::weak_ptr<Clip>(anchor), end = std::move(end)] {
    if (steps_.finish(id)) end(weak.lock());
  });
}

void LevelEngine::settleLeft() {
  for (const Outcome& o : steps_.takeLeft()) commit(o);
}

void LevelEngine::commit(const Outcome& outcome) {
  for (int f : outcome.flags) setHitFlag(f);
  for (int i : outcome.usedUp) OBJECT_SPLICE_FUN(i);
}

void LevelEngine::tween(const ClipPtr& clip, TweenProp prop, double to, double ms, Ease ease,
                        std::function<void()> done) {
  shell_.stage().clock().tween(clip, prop, to, ms, ease, guard(std::move(done)));
}

void LevelEngine::stopTimer(TimerId& id) {
  if (id) shell_.stage().clock().stopTimer(id);
  id = 0;
}

// --- flags the state tables read and write ---

namespace {
bool inTable(const std::vector<int>& t, int i) {
  return i >= 1 && i < static_cast<int>(t.size());
}
}  // namespace

int LevelEngine::hitFlag(int h) const {
  if (inTable(st.HIT_ID_ARR, h)) return st.HIT_ID_ARR[h];
  fault(tables_.file + ": hit flag " + std::to_string(h) + " is outside HIT_ID_ARR");
  return 0;
}

void LevelEngine::setHitFlag(int h) {
  if (inTable(st.HIT_ID_ARR, h))
    st.HIT_ID_ARR[h] = 1;
  else
    fault(tables_.file + ": hit flag " + std::to_string(h) + " is outside HIT_ID_ARR");
}

bool LevelEngine::itemTaken(int item) const {
  return inTable(st.OBJECTTAKE_ARR, item) && st.OBJECTTAKE_ARR[item] == 1;
}

int LevelEngine::completeFlag(int n) const {
  return inTable(st.COMPLETE_ARR, n) ? st.COMPLETE_ARR[n] : 0;
}

void LevelEngine::setCompleteFlag(int n, int value) {
  if (inTable(st.COMPLETE_ARR, n))
    st.COMPLETE_ARR[n] = value;
  else
    fault(tables_.file + ": spot " + std::to_string(n) + " is outside COMPLETE_ARR");
}

void LevelEngine::showArrow(int frame, int column) {
  if (frame >= 2 && frame < static_cast<int>(st.GME_BTNARR.size()) && column >= 1 && column <= 4)
    st.GME_BTNARR[frame][column] = 1;
  else
    fault(tables_.file + ": GME_BTNARR has no entry " + std::to_string(frame) + ", " +
          std::to_string(column));
  BTN_VISIBLE_FUN();
}

void LevelEngine::showIcon(int item) {
  if (ClipPtr i = icon(item)) i->setVisible(true);
}

void LevelEngine::rearmScene() {
  int k = tables_.sceneOfFrame(GAME_LEVEL->currentFrame());
  if (!k) return;
  const SceneTable& s = FromOne_at(tables_.scenes, k);
  ZOOM_CALL_FUN(sceneClip(k), s.first, s.last);
}

}  // namespace escape
