// Limits on JSON that the game reads from files and stores it does not control: the depth of
// nesting is checked on the text before it is parsed, so a hostile value cannot exhaust the
// stack of the code that later copies, prints or walks it.
#pragma once

#include <string_view>

namespace escape {

/// The deepest nesting of lists and objects any content, level file or stored value may have.
constexpr int kJsonMaxDepth = 100;

/// Whether the lists and objects of `text` nest at most `limit` deep (text in strings is
/// skipped). Linear in the text; it does not check that the text is JSON.
bool Json_depthWithin(std::string_view text, int limit = kJsonMaxDepth);

}  // namespace escape
