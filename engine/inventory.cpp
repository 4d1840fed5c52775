// The inventory panel: icons and their slots, pick-ups and their flight into the panel, items
// leaving the panel, and scrolling the panel by pages.
#include "engine/clip_names.h"
#include "engine/level_engine.h"

#include <algorithm>

namespace escape {

namespace {
constexpr double kPage = 399;                          // one scroll page of the panel content
constexpr double kLowestPage = -3192;                  // eight pages below the top
constexpr double kFirstSlotX = 735, kFirstSlotY = 95;  // where a pick-up flies to
}  // namespace

// Items count from 1. The number stored on the icon tells the shared press handler which item was
// pressed.
void LevelEngine::OBJECT_DRAG_FUN() {
  for (int i = 1; i <= st.GME_TOTAL; ++i) {
    ClipPtr md = icon(i);
    if (!md) continue;
    md->setValue("num", i);
    md->setHandCursor(true);
    listen(md, PointerKind::Press, "PAN_DOWN_FUN", [this](Clip& c) { PAN_DOWN_FUN(c); });
  }
}

// Stores the icons' home positions for OBJECT_SPLICE_FUN, so it must run before OBJ_ARRANGE_FUN
// has moved them into slots.
void LevelEngine::OBJECT_INIT_FUN() {
  for (int i = 1; i <= st.GME_TOTAL; ++i)
    if (ClipPtr md = icon(i)) {
      md->setValue("dx", md->x());
      md->setValue("dy", md->y());
    }
}

// Inserting at the front puts the highest number first: with items 2 and 5 taken the list is 5, 2.
// The list must be empty beforehand, as existing entries are not removed and would appear twice.
void LevelEngine::OBJECT_PROC_FUN() {
  for (int i = 1; i <= st.GME_TOTAL; ++i)
    if (itemTaken(i)) st.GME_ARRAY.insert(st.GME_ARRAY.begin(), i);
  OBJ_ARRANGE_FUN();
}

// The position in GME_ARRAY is the slot number, from 0. Icons of items not in the list are not
// moved.
void LevelEngine::OBJ_ARRANGE_FUN() {
  for (size_t k = 0; k < st.GME_ARRAY.size(); ++k) {
    ClipPtr md = icon(st.GME_ARRAY[k]);
    ClipPtr slot = need(GME_PAN_CLIP, engine_clip::Slot_name(k));
    if (md && slot) md->setPosition(slot->x(), slot->y());
  }
}

void LevelEngine::SINGLE_OBJECT_PROC_FUN(const ClipPtr& holder, const std::vector<int>& items) {
  for (int i : items) {
    ClipPtr pickUp = need(holder, engine_clip::PickUp_name(i));
    if (!pickUp) continue;
    // An item taken earlier is hidden again, as its clip may come back into view with the frame;
    // the others become clickable.
    if (itemTaken(i)) {
      pickUp->setVisible(false);
      continue;
    }
    pickUp->setValue("num", i);
    button(pickUp, "S_CLIP_FUN", [this](Clip& c) { S_CLIP_FUN(c); });
  }
}

void LevelEngine::S_CLIP_FUN(Clip& pickUp) {
  int item = static_cast<int>(pickUp.value("num"));
  pickUp.setVisible(false);
  // OBJECTTAKE_ARR has GME_TOTAL + 1 entries with index 0 unused, so the test keeps the write
  // inside it.
  if (item >= 1 && item <= st.GME_TOTAL) st.OBJECTTAKE_ARR[item] = 1;
  IN_WIN_OBJ_FUN();
  // The newest item takes slot 0. The panel is scrolled back to its top for this, and the icons
  // are rearranged only when the flying copy arrives.
  st.GME_ARRAY.insert(st.GME_ARRAY.begin(), item);
  copyToPointer(item);
  tween(GME_PAN_CLIP, TweenProp::Y, 0, 200, Ease::Default, {});
  tween(GME_CAL_CLIP, TweenProp::X, kFirstSlotX, 500, Ease::SineIn, {});
  // Both flight tweens last 500 ms, so the callback hangs on this one alone and zoomfun1 runs
  // once.
  tween(GME_CAL_CLIP, TweenProp::Y, kFirstSlotY, 500, Ease::SineIn, [this] { zoomfun1(); });
}

void LevelEngine::zoomfun1() {
  parkCopy(1000, 800);
  EnabledFunc();
  OBJ_ARRANGE_FUN();
}

// Does nothing for an item that is not in the panel, so a repeated call is harmless.
void LevelEngine::OBJECT_SPLICE_FUN(int item) {
  auto at = std::find(st.GME_ARRAY.begin(), st.GME_ARRAY.end(), item);
  if (at == st.GME_ARRAY.end()) return;
  // The icon has to be sent home here, because OBJ_ARRANGE_FUN moves only items still in the list.
  // The icons behind it then close the gap.
  if (ClipPtr md = icon(item)) md->setPosition(md->value("dx"), md->value("dy"));
  st.GME_ARRAY.erase(at);
  OBJ_ARRANGE_FUN();
}

void LevelEngine::SCROLL_FUN() {
  ClipPtr panel = part(engine_clip::kPanel);
  button(need(panel, engine_clip::kPanelUp), "Up_Arr_FUN", [this](Clip&) { Up_Arr_FUN(); });
  button(need(panel, engine_clip::kPanelDown), "Down_Arr_FUN", [this](Clip&) { Down_Arr_FUN(); });
}

// Moves the content up by one page, from 0 to -399 and so on; the last step allowed goes from
// -2793 to -3192.
void LevelEngine::Up_Arr_FUN() {
  if (!GME_PAN_CLIP || GME_PAN_CLIP->y() <= kLowestPage) return;
  // Input is locked for the length of the tween: a click midway would take its target from a
  // half-scrolled y and leave the panel between pages.
  DisabledFunc();
  tween(GME_PAN_CLIP, TweenProp::Y, GME_PAN_CLIP->y() - kPage, 500, Ease::Default,
        [this] { EnabledFunc(); });
}

// The reverse of Up_Arr_FUN, which stops once the content is back at y 0.
void LevelEngine::Down_Arr_FUN() {
  if (!GME_PAN_CLIP || GME_PAN_CLIP->y() >= 0) return;
  DisabledFunc();
  tween(GME_PAN_CLIP, TweenProp::Y, GME_PAN_CLIP->y() + kPage, 500, Ease::Default,
        [this] { EnabledFunc(); });
}

void LevelEngine::copyToPointer(int item) {
  if (!GME_CAL_CLIP) return;
  // The item number is also the frame number of the copy clip.
  GME_CAL_CLIP->stopAt(item);
  Point at = GAME_LEVEL->pointerLocal();
  GME_CAL_CLIP->setPosition(at.x, at.y);
}

void LevelEngine::parkCopy(double x, double y) {
  if (GME_CAL_CLIP) GME_CAL_CLIP->setPosition(x, y);
}

}  // namespace escape
