// `escape check` on a library already loaded: the content against the names the logic uses and
// the player's bar (platform/content_band.h), with the clips the shell and the engine take input
// on and how the engine stacks its views.
#pragma once

#include <ostream>
#include <vector>

#include "app/app_args.h"
#include "platform/content.h"
#include "platform/content_check.h"

namespace escape {

/// Every name the shell and the levels of `options` need of the content. Throws when a level
/// file cannot be read.
std::vector<ContentNeed> Check_needs(const AppOptions& options);

/// Prints each unmet need and each fault of the layout on `out`, one a line, then a count of each
/// kind; or "content ok". Returns 0 when everything is met, else 1.
int Check_content(const Library& library, const std::vector<ContentNeed>& needs, std::ostream& out);

}  // namespace escape
