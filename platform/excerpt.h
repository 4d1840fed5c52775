// Quoting a value that came from a file in a message: a short prefix with the length, so that a
// value of megabytes makes a line of a few dozen characters, and a message stays one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace escape {

/// The most bytes of a value that a message quotes.
inline constexpr size_t kExcerptMax = 60;

/// `value` for a message, on one line: control characters are written as \n, \t or \xNN, and a
/// value longer than kExcerptMax bytes is cut (at a character) and followed by
/// "... (N bytes)".
std::string Text_excerpt(std::string_view value);

}  // namespace escape
