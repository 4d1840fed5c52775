// Scenes and zoom views: the scene scripts, the arrow set, the re-arm pass over a scene's zoom
// spots, opening and closing a zoom view, and the input lock.
#include "engine/clip_names.h"
#include "engine/level_engine.h"

namespace escape {

// Runs when a scene is shown. GME_FRAME must be updated before BTN_VISIBLE_FUN, which uses it to
// pick the arrow row. A GME_TOPCOUNT above 0 means a zoom view is open, so that view is put back
// up instead of arming the scene's spots.
void LevelEngine::CLIP_FUN(int k) {
  GAME_LEVEL->stopAt("a" + std::to_string(k));
  st.GME_FRAME = GAME_LEVEL->currentFrame();
  BTN_VISIBLE_FUN();
  ClipPtr scene = sceneClip(k);
  const SceneTable& s = FromOne_at(tables_.scenes, k);
  if (st.GME_TOPCOUNT > 0) {
    GME_CLIP = need(scene, engine_clip::Spot_name(st.GME_TOPCOUNT));
    ZOOM_RE_SET_FUN(scene);
  } else {
    ZOOM_CALL_FUN(scene, s.first, s.last);
  }
  if (!s.spawn.empty()) SINGLE_OBJECT_PROC_FUN(scene, s.spawn);
  ZOOM_SHOTS_FUN(k);
  HINT_HOME_FUN();
}

void LevelEngine::ZOOM_SHOTS_FUN(int k) {
  ClipPtr scene = sceneClip(k);
  if (!scene || !runner_) return;
  for (int n : FromOne_at(tables_.scenes, k).shots)
    if (ClipPtr clip = need(scene, engine_clip::Spot_name(n))) runner_->bindSpot(n, clip);
}

void LevelEngine::BTN_PROCESS_FUN() {
  for (Arrow a : kArrows) {
    const ClipPtr& clip = arrow(a);
    if (!clip) continue;
    clip->setValue("num", Arrow_number(a));
    button(clip, "BTN_PROC_ARR", [this](Clip& c) { BTN_PROC_ARR(c); });
  }
}

void LevelEngine::BTN_PROC_ARR(Clip& arrow) {
  int num = static_cast<int>(arrow.value("num"));
  Arrow a = static_cast<Arrow>(num);
  int scene = tables_.sceneOfFrame(st.GME_FRAME);
  if ((a == Arrow::Right || a == Arrow::Left) && scene) {
    // CLIP_FUN reopens a view while this is above 0, so it is zeroed before the jump and the next
    // scene arms its spots.
    st.GME_TOPCOUNT = 0;
    const std::string& target = FromOne_at(FromOne_at(tables_.GME_LBLARR, scene), num);
    if (!target.empty()) GAME_LEVEL->stopAt(target);
  } else if (a == Arrow::Down) {
    DOWN_SET_FUN();
  }
}

void LevelEngine::BTN_VISIBLE_FUN() {
  constexpr Arrow kAcross[] = {Arrow::Right, Arrow::Left, Arrow::Up};  // all but the down arrow
  if (escapeHeld_) {
    for (Arrow a : kArrows) show(arrow(a), false);
  } else if (st.GME_TOPCOUNT == 0) {
    if (tables_.sceneOfFrame(st.GME_FRAME)) {
      const std::array<int, 5>& row = st.GME_BTNARR[st.GME_FRAME];
      for (Arrow a : kAcross) {
        int shown = row[Arrow_number(a)];
        // A value other than 0 or 1 leaves the arrow as it was.
        if (shown == 0 || shown == 1) show(arrow(a), shown == 1);
      }
    }
    show(arrow(Arrow::Down), false);
  } else {
    for (Arrow a : kAcross) show(arrow(a), false);
    show(arrow(Arrow::Down), true);
  }
  // The close button stays while the window shows a close-up: it is the only way to close it.
  ClipPtr close = part(engine_clip::kClose);
  show(close, !windowEmpty());
  button(close, "CLOSE_BTN_FUN", [this](Clip&) { CLOSE_BTN_FUN(); });
}

void LevelEngine::ZOOM_CALL_FUN(const ClipPtr& scene, int first, int last) {
  if (st.GME_TOPCOUNT != 0 || !scene) return;
  for (int n = first; n <= last; ++n) {
    ClipPtr spot = need(scene, engine_clip::Spot_name(n));
    if (!spot) continue;
    spot->stop();
    spot->setValue("num", n);
    // Remembers the spot's depth before a press raises it, so that closing can put it back.
    spot->setValue("ind", scene->childIndex(*spot));
    // Must come before the flag is read: a spot whose last condition has just been met is then
    // unbound in this same pass.
    ZOOM_CHECK_FUN(n);
    if (completeFlag(n) == 0)
      button(spot, "ZOOM_PRESS_FUN", [this](Clip& s) { ZOOM_PRESS_FUN(s); });
    else
      unbutton(spot, "ZOOM_PRESS_FUN");
  }
}

// Completes spot n once all its conditions hold. With two conditions and one met, set is 1 against
// a size of 2 and nothing changes. A spot without conditions is never completed here, and a flag
// already set is not taken back.
void LevelEngine::ZOOM_CHECK_FUN(int n) {
  if (n < 1 || n >= static_cast<int>(tables_.ZOOM_COMPLETE_ARR.size())) return;
  const std::vector<FlagRef>& refs = tables_.ZOOM_COMPLETE_ARR[n];
  size_t set = 0;
  for (const FlagRef& r : refs)
    if (r.kind == FlagRef::Kind::Hit ? hitFlag(r.number) == 1 : itemTaken(r.number)) ++set;
  if (set != 0 && set == refs.size()) setCompleteFlag(n, 1);
}

void LevelEngine::ZOOM_PRESS_FUN(Clip& spot) {
  GME_CLIP = spot.shared_from_this();
  // An open view must not answer the press that opens it, so the handler stays off until the scene
  // is armed again.
  unbutton(GME_CLIP, "ZOOM_PRESS_FUN");
  GME_CLIP->stopAt(2);
  st.GME_TOPCOUNT = static_cast<int>(spot.value("num"));
  st.GME_ID = static_cast<int>(spot.value("ind"));
  // The last child is drawn on top: a spot at index 3 of 10 children moves to 9, and DOWN_SET_FUN
  // returns it to 3 through GME_ID.
  if (Clip* scene = spot.parent()) scene->setChildIndex(spot, scene->numChildren() - 1);
  BTN_VISIBLE_FUN();
}

// Shows the view in GME_CLIP as open without a press. GME_ID is left alone, because the clip may
// already be the last child and its present index would be the wrong one to restore.
void LevelEngine::ZOOM_RE_SET_FUN(const ClipPtr&) {
  if (GME_CLIP) {
    unbutton(GME_CLIP, "ZOOM_PRESS_FUN");
    GME_CLIP->stopAt(2);
    if (Clip* scene = GME_CLIP->parent()) scene->setChildIndex(*GME_CLIP, scene->numChildren() - 1);
  }
  BTN_VISIBLE_FUN();
}

void LevelEngine::DOWN_SET_FUN() {
  // An open sub-view takes the first down action for itself; the zoom view stays open until the
  // next one.
  if (DOWN_CLIP_) {
    DOWN_CLIP_->stopAt("a1");
    DOWN_CLIP_ = nullptr;
    return;
  }
  if (st.GME_TOPCOUNT <= 0) return;  // a delayed close after the view was closed by hand
  if (GME_CLIP) {
    if (Clip* scene = GME_CLIP->parent()) scene->setChildIndex(*GME_CLIP, st.GME_ID);
    GME_CLIP->stopAt(1);
  }
  // Cleared only after GME_ID has restored the depth, and before the scene script runs again,
  // since ZOOM_CALL_FUN does nothing while a view is open.
  st.GME_TOPCOUNT = 0;
  st.GME_ID = 0;
  GME_CLIP = nullptr;
  BTN_VISIBLE_FUN();
  // Binding again the script of the scene shown runs it once more: the scene is re-armed.
  CLIP_PROCESS_FUN();
}

void LevelEngine::DisabledFunc() {
  shell_.Main_DisabledFunc();
}

void LevelEngine::EnabledFunc() {
  if (escapeHeld_) return;
  shell_.Main_EnabledFunc();
}

void LevelEngine::holdForEscape() {
  // Set first, because BTN_VISIBLE_FUN hides all the arrows on this flag and EnabledFunc ignores
  // releases from then on.
  escapeHeld_ = true;
  DisabledFunc();
  BTN_VISIBLE_FUN();
}

}  // namespace escape
