// The item close-up window `IN_WIN_PAN`: its binders, the close button and the check that
// removes a close-up's item from the panel once everything it holds is taken out.
#include "engine/clip_names.h"
#include "engine/level_engine.h"

namespace escape {

void LevelEngine::IN_WIN_PAN_FUN() {
  Z_IN_WIN_CLIP = part(engine_clip::kWindow);
  if (!Z_IN_WIN_CLIP) return;
  for (int k = 1; k <= tables_.closeUpCount(); ++k)
    Z_IN_WIN_CLIP->setFrameScript("a" + std::to_string(k), guard([this, k] {
                                    if (runner_) runner_->bindCloseUp(k);
                                  }));
}

void LevelEngine::CLOSE_BTN_FUN() {
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  show(part(engine_clip::kClose), false);
  if (GME_IW_CLIP) GME_IW_CLIP->stopAt("empty");
}

void LevelEngine::IN_WIN_OBJ_FUN() {
  if (windowEmpty()) return;
  int k = GME_IW_CLIP->currentFrame();
  if (k < 1 || k > tables_.closeUpCount()) return;
  const CloseUpContents& c = tables_.GME_IN_WIN_OBJ_ARR[k];
  size_t out = 0;
  for (size_t p = 0; p < c.kinds.size(); ++p)
    if (c.kinds[p] == 0 && itemTaken(c.contents[p])) ++out;
  if (out != 0 && out == c.kinds.size()) OBJECT_SPLICE_FUN(tables_.GME_IN_WIN_ARR[k]);
}

}  // namespace escape
