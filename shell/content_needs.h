// The clips, labels and children of the content that the shell drives, for `escape check`.
#pragma once

#include <vector>

#include "platform/content_check.h"

namespace escape {

/// Every content name the shell uses, as needs on the root symbol.
std::vector<ContentNeed> Shell_contentNeeds();

}  // namespace escape
