/*
 * Cuts the value before escaping it, so the limit counts bytes of the value and the escaped text
 * can run longer.
 */
#include "platform/excerpt.h"

#include <cstdio>

namespace escape {

std::string Text_excerpt(std::string_view value) {
  size_t end = value.size();
  if (end > kExcerptMax) {
    end = kExcerptMax;
    // Back to the start of a UTF-8 character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  }
  std::string out;
  for (char c : value.substr(0, end)) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  // Gives the full size, not what was cut: 200 ASCII letters become the first 60 and "... (200
  // bytes)".
  if (end < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
  return out;
}

}  // namespace escape
