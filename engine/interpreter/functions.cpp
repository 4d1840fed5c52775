// The named functions of a level that no verb covers: the multi-use tool check and the
// combination check.
#include "engine/interpreter/runner.h"

namespace escape {

void Runner::call(const std::string& name) {
  trace(name);
  const LevelFunction& f = scripts_.functions.at(name);
  auto allSet = [this](const std::vector<int>& flags) {
    for (int flag : flags)
      if (host_.hitFlag(flag) != 1) return false;
    return true;
  };
  if (f.kind == LevelFunction::Kind::Tool) {
    // The tool stays in the panel, icon hidden, until its last target is done.
    if (allSet(f.targets) && host_.hitFlag(f.usedUp) == 0) {
      host_.setHitFlag(f.usedUp);
      host_.OBJECT_SPLICE_FUN(f.tool);
    } else {
      host_.showIcon(f.tool);
    }
    return;
  }
  // Combination: called by every contributing clip; acts once, at the last condition.
  if (host_.hitFlag(f.result) != 0 || !allSet(f.conditions)) return;
  host_.setHitFlag(f.result);
  host_.setCompleteFlag(f.spot, 0);
  if (ClipPtr spot = spotClip(f.spot))
    if (ClipPtr shown = need(spot, "m" + std::to_string(f.spot) + "_2")) shown->stopAt(f.show);
  host_.rearmScene();
}

}  // namespace escape
