// The clips, labels and children of the content that the shell drives, for `escape check`.
#pragma once

#include <string>
#include <vector>

#include "platform/content_check.h"

namespace escape {

/// Every content name the shell uses with `rooms` rooms, as needs on the root symbol.
std::vector<ContentNeed> Shell_contentNeeds(int rooms);

/// Whether the shell takes pointer input on clips of this instance name.
bool Shell_isControl(const std::string& name);

}  // namespace escape
