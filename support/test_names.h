// Names of parameterised test cases made from a text of each case, so that ctest lists the same
// names on every discovery (without a generator a case is named by its parameter's bytes).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace escape::test {

/// "3_not_json" for case 3 told "not json": its index, then the text's letters and digits with
/// '_' for the rest, at most 40 of them.
inline std::string TestName_of(size_t index, std::string_view text) {
  std::string name = std::to_string(index) + "_";
  for (char c : text.substr(0, 40)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace escape::test
