// Item use by drag and drop: a press on an icon opens its close-up or starts a drag of the
// flying copy; the copy follows the pointer; the release matches the item's use rule.
#include "engine/clip_names.h"
#include "engine/level_engine.h"

namespace escape {

namespace {
constexpr double kFollow = 0.8;  // share of the way to the pointer the copy moves each frame
}  // namespace

void LevelEngine::PAN_DOWN_FUN(Clip& pressed) {
  endDrag();  // a drag whose release never came ends before anything new starts
  GME_DRAG_CLIP = pressed.shared_from_this();
  int item = static_cast<int>(pressed.value("num"));
  bool home = shell_.flags().HOME_PRESSED;

  // The close-up choice: an item listed for close-up k opens it when the window is closed or
  // already shows k.
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  for (int k = 1; k <= tables_.closeUpCount() && GME_IW_CLIP; ++k) {
    if (tables_.GME_IN_WIN_ARR[k] != item || home) continue;
    if (!windowEmpty() && GME_IW_CLIP->currentFrame() != k) continue;
    GME_IN_WIN_PRESSED = true;
    GME_IN_WIN_NUM = k;
    GME_IW_CLIP->stopAt(k);
    show(part(engine_clip::kClose), true);
    return;
  }

  if (item < 1 || item >= static_cast<int>(rules_.size())) return;
  if (rules_[item].form == UseForm::None || home) return;
  PAN_PRESSED = true;
  copyToPointer(item);
  pressed.setVisible(false);
  GAME_LEVEL->onEnterFrame("PAN_ENTER_FUN", guard([this] { PAN_ENTER_FUN(); }));
  listen(GAME_LEVEL, PointerKind::Release, "PAN_UP_FUN", [this](Clip&) { PAN_UP_FUN(); });
  dragRouted_ = true;
  dragFreshPress_ = true;
}

void LevelEngine::PAN_ENTER_FUN() {
  if (!PAN_PRESSED || !GME_CAL_CLIP) return;
  Point to = GAME_LEVEL->pointerLocal();
  double x = GME_CAL_CLIP->x() + kFollow * (to.x - GME_CAL_CLIP->x());
  double y = GME_CAL_CLIP->y() + kFollow * (to.y - GME_CAL_CLIP->y());
  GME_CAL_CLIP->setPosition(x, y);
  const Stage& stage = shell_.stage();
  if (x < stage.width() && x > 0 && y < stage.height() && y > 0) return;
  // At the stage edge the drag is cancelled; the routes stay until the release.
  PAN_PRESSED = false;
  GME_CAL_CLIP->stopAt(1);
  parkCopy(1000, 0);
  if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
}

void LevelEngine::PAN_UP_FUN() {
  PAN_PRESSED = false;
  int item = GME_DRAG_CLIP ? static_cast<int>(GME_DRAG_CLIP->value("num")) : 0;
  int kind = item >= 1 && item < static_cast<int>(rules_.size()) ? rules_[item].dropKind : 0;
  if (kind == 1) MC_HIT_FUN();
  if (kind == 2) IW_HIT_FUN();
  if (GME_CAL_CLIP) GME_CAL_CLIP->stopAt(1);
  parkCopy(1000, 0);
  GAME_LEVEL->offEnterFrame("PAN_ENTER_FUN");
  GAME_LEVEL->off(PointerKind::Release, "PAN_UP_FUN");
  dragRouted_ = false;
}

void LevelEngine::endDrag() {
  if (!dragRouted_) return;
  dragRouted_ = false;
  GAME_LEVEL->offEnterFrame("PAN_ENTER_FUN");
  GAME_LEVEL->off(PointerKind::Release, "PAN_UP_FUN");
  if (!PAN_PRESSED) return;  // cancelled at the edge: the icon is back already
  PAN_PRESSED = false;
  if (GME_CAL_CLIP) GME_CAL_CLIP->stopAt(1);
  parkCopy(1000, 0);
  if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
}

void LevelEngine::onDeactivate() {
  if (*live_) endDrag();
}

bool LevelEngine::useOn(const ClipPtr& target, const UseTarget& t, int item, size_t entries) {
  if (!target || target->currentLabel() != t.label || hitFlag(t.hit) != 0) return false;
  // On the label that takes the item, the target must have its drop area.
  ClipPtr area = need(target, engine_clip::kDropArea);
  if (!area || !GME_CAL_CLIP || !GME_CAL_CLIP->overlaps(*area)) return false;
  setHitFlag(t.hit);
  DisabledFunc();
  target->playFrom(target->currentFrame() + 1);
  // A tool with several targets stays in the panel, hidden, for its state scripts to settle.
  if (entries == 1) {
    GME_DRAG_CLIP->setVisible(true);
    OBJECT_SPLICE_FUN(item);
  }
  return true;
}

void LevelEngine::MC_HIT_FUN() {
  int item = static_cast<int>(GME_DRAG_CLIP->value("num"));
  const UseRule& rule = rules_[item];
  const size_t count = rule.targets.size();
  for (size_t j = 0; j < count; ++j) {
    const UseTarget& t = rule.targets[j];
    ClipPtr target;
    if (rule.form == UseForm::ZoomView) {
      if (st.GME_TOPCOUNT == t.place && GME_CLIP && GME_CLIP->currentFrame() == 2)
        target = need(GME_CLIP, engine_clip::ZoomTarget_name(t.place));
    } else if (rule.form == UseForm::Scene) {
      if (GAME_LEVEL->currentFrame() == t.frame && st.GME_TOPCOUNT == 0)
        target = need(sceneClip(tables_.sceneOfFrame(t.frame)), engine_clip::Spot_name(t.place));
    }
    if (windowEmpty() && useOn(target, t, item, count)) return;
    if (j + 1 == count) GME_DRAG_CLIP->setVisible(true);
  }
}

void LevelEngine::IW_HIT_FUN() {
  int item = static_cast<int>(GME_DRAG_CLIP->value("num"));
  const UseRule& rule = rules_[item];
  const size_t count = rule.form == UseForm::CloseUp ? rule.targets.size() : 0;
  for (size_t j = 0; j < count; ++j) {
    const UseTarget& t = rule.targets[j];
    ClipPtr view;
    if (!windowEmpty() && GME_IW_CLIP->currentFrame() == t.place)
      view = need(GME_IW_CLIP, engine_clip::CloseUp_name(t.place));
    if (useOn(view, t, item, count)) return;
    if (j + 1 == count) GME_DRAG_CLIP->setVisible(true);
  }
}

}  // namespace escape
