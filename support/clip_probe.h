// Test access to the parts of a clip that only the stage uses: putting an instantiated clip in
// the tree by hand, and sending a pointer event to a clip without the stage's hit testing.
#pragma once

#include <utility>

#include "platform/clip.h"

namespace escape {

struct ClipProbe {
  static void addChild(Clip& parent, ClipPtr child) { parent.addChild(std::move(child)); }
  static void dispatch(Clip& clip, const PointerEvent& e) { clip.dispatchPointer(e); }
};

}  // namespace escape
