// `escape check` on a library already loaded: the content against the names the logic uses and
// the player's bar (platform/content_band.h), with the clips the shell and the engine take input
// on and how the engine stacks its views.
#pragma once

#include <ostream>
#include <vector>

#include "platform/content.h"
#include "platform/content_check.h"

namespace escape {

/// Prints each unmet need and each fault of the layout on `out`, one a line, then a count of each
/// kind; or "content ok". Returns 0 when everything is met, else 1.
int Check_content(const Library& library, const std::vector<ContentNeed>& needs, std::ostream& out);

}  // namespace escape
