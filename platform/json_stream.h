// A pull reader of JSON text, for reading a document straight into the structures it describes
// with no tree in between: the caller asks for the value it expects next (an object's members, a
// list's items, a text, a number), skips what it does not read, and may mark a place in the text
// to come back to.
//
// It takes JSON as RFC 8259 defines it, after an optional UTF-8 byte order mark: texts must be
// UTF-8 (escapes are decoded, surrogate pairs joined), numbers must fit a double, and lists and
// objects may nest `kJsonMaxDepth` deep. A fault throws JsonSyntaxError naming its line and byte.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/json_limits.h"

namespace escape {

/// Text that is not JSON; the message begins with where: "line 3, byte 17: ...".
class JsonSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonNumber {
  double value = 0;
  /// Written with neither fraction nor exponent, and within 64 bits (signed or not).
  bool integer = false;
  std::string_view text;  // as written
};

class JsonStream {
 public:
  enum class Kind { Object, List, String, Number, Boolean, Null };
  /// A place in the text to come back to with `reset`.
  struct Mark {
    size_t at = 0;
    int depth = 0;
    bool opened = false;
  };

  explicit JsonStream(std::string_view text, int maxDepth = kJsonMaxDepth);

  /// The kind of the value that comes next; throws when no value starts there.
  Kind peek();

  /// Enters the object that comes next; `member` then steps through it.
  void openObject();
  /// Reads the next member's key and its colon, leaving its value next; false once the object
  /// is closed. `key` stays valid until the next text is read.
  bool member(std::string_view& key);
  /// Enters the list that comes next; `item` then steps through it.
  void openList();
  /// Whether another item follows (it comes next); false once the list is closed.
  bool item();

  /// The text that comes next, its escapes decoded; valid until the next text is read.
  std::string_view string();
  JsonNumber number();
  bool boolean();
  /// Reads past the next value, whatever it is, checking it.
  void skip();
  /// Checks that nothing but white space is left before the end of the text or a NUL byte, which
  /// ends it as it ends a C string.
  void end();

  Mark mark() const { return {pos_, depth_, opened_}; }
  void reset(const Mark& m) { pos_ = m.at, depth_ = m.depth, opened_ = m.opened; }

 private:
  [[noreturn]] void fail(size_t at, const std::string& what) const;
  [[noreturn]] void unexpected(const char* expected) const;
  void skipSpace();
  void open(char c);
  bool next(char close);
  void literal(std::string_view word);
  void escape();
  unsigned hex4();

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool opened_ = false;  // an object or list was just entered: its first member needs no comma
  int maxDepth_;
  std::string scratch_;  // a text with escapes, decoded
  char point_;           // the decimal point strtod reads in the C locale in force
};

/// The value of the hexadecimal digit `c` (either case), or -1.
int Json_hexDigit(char c);

/// Checks that `text` is one JSON value and nothing more; throws JsonSyntaxError.
void Json_check(std::string_view text, int maxDepth = kJsonMaxDepth);

}  // namespace escape
