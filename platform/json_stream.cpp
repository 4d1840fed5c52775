/*
 * Walks JSON text with a single cursor, pos_, and checks the text as it reads. Texts, numbers and
 * booleans are read by calling peek, which picks the kind from one character, and then moving the
 * cursor just past the value. Entering an object or list raises depth_ and sets opened_; next,
 * which serves both member and item, clears the flag and lowers the depth at the closing bracket.
 * A caller must therefore read or skip each value before asking for the following member or item.
 * Every fault leaves through fail, which throws.
 */
#include "platform/json_stream.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace escape {

namespace {

// The length of the well-formed UTF-8 sequence starting at `p` (at most `left` bytes long), or 0
// when it is not one: no overlong forms, no surrogates, nothing past U+10FFFF.
size_t utf8Length(const unsigned char* p, size_t left) {
  // The bound is tested before p[i] is read, so a sequence cut short by the end of the text gives
  // 0 and nothing past it is touched.
  auto tail = [&](size_t i, unsigned lo, unsigned hi) {
    return i < left && p[i] >= lo && p[i] <= hi;
  };
  const unsigned c = p[0];
  // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only spell code points below 0x80, which
  // take one byte.
  if (c >= 0xC2 && c <= 0xDF) return tail(1, 0x80, 0xBF) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // Only the second byte needs a narrower range: E0 9F BF would be an overlong U+07FF, and ED A0
    // 80 would be the surrogate U+D800.
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return tail(1, lo, hi) && tail(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF is
    // U+10FFFF, the last there is.
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return tail(1, lo, hi) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // The shift binds tighter than the bar: for U+00E9, 0xE9 >> 6 is 3, giving C3, and the low six
    // bits, 0x29, give A9.
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Only a view of the text is kept, so the caller's characters must outlive the stream and the
// views it hands out.
JsonStream::JsonStream(std::string_view text, int maxDepth)
    : text_(text), maxDepth_(maxDepth), point_(*std::localeconv()->decimal_point) {
  if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

// Rescans from the start to find the line, a cost paid only on failure. The byte counts from 1
// within the line: offset 4 with a line starting at offset 2 is byte 3.
void JsonStream::fail(size_t at, const std::string& what) const {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < at && i < text_.size(); ++i)
    if (text_[i] == '\n') ++line, lineStart = i + 1;
  throw JsonSyntaxError("line " + std::to_string(line) + ", byte " +
                        std::to_string(at - lineStart + 1) + ": " + what);
}

void JsonStream::unexpected(const char* expected) const {
  std::string found = "the end of the text";
  if (pos_ < text_.size()) {
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    static const char* kHex = "0123456789abcdef";
    // A space counts as unprintable here and shows as byte 0x20, since a quoted blank would be
    // hard to see in a message.
    found = c > 0x20 && c < 0x7F ? std::string("'") + static_cast<char>(c) + "'"
                                 : std::string("byte 0x") + kHex[c >> 4] + kHex[c & 15];
  }
  fail(pos_, "found " + found + " where " + expected + " belongs");
}

void JsonStream::skipSpace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
    ++pos_;
  }
}

// Moves over white space only, so it may be called repeatedly. One character decides, so "tru" is
// still a Boolean here and fails later in literal.
JsonStream::Kind JsonStream::peek() {
  skipSpace();
  if (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '{') return Kind::Object;
    if (c == '[') return Kind::List;
    if (c == '"') return Kind::String;
    if (c == '-' || isDigit(c)) return Kind::Number;
    if (c == 't' || c == 'f') return Kind::Boolean;
    if (c == 'n') return Kind::Null;
  }
  unexpected("a value");
}

void JsonStream::open(char c) {
  skipSpace();
  if (pos_ >= text_.size() || text_[pos_] != c) unexpected(c == '{' ? "'{'" : "'['");
  if (++depth_ > maxDepth_)
    fail(pos_, "lists and objects nest more than " + std::to_string(maxDepth_) + " deep");
  ++pos_;
  // One flag serves all levels: next clears it before a nested value can be entered, so after an
  // inner list closes the outer one rightly expects a comma.
  opened_ = true;
}

// Steps past the comma between two members or items, or past the end of their object or list.
bool JsonStream::next(char close) {
  skipSpace();
  const bool first = opened_;
  opened_ = false;
  if (pos_ < text_.size() && text_[pos_] == close) {
    ++pos_;
    --depth_;
    return false;
  }
  // Whatever stands here is left to the reader of the value or key, so "[,1]" passes this point
  // and fails there.
  if (first) return true;
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    return true;
  }
  unexpected(close == '}' ? "',' or '}'" : "',' or ']'");
}

void JsonStream::openObject() {
  open('{');
}

bool JsonStream::member(std::string_view& key) {
  if (!next('}')) return false;
  skipSpace();
  // Tested ahead of string so that the message asks for a key. A trailing comma, as in {"a":1,},
  // also ends here, because next has already accepted the comma.
  if (pos_ >= text_.size() || text_[pos_] != '"') unexpected("a key in quotes");
  key = string();
  skipSpace();
  if (pos_ >= text_.size() || text_[pos_] != ':') unexpected("':'");
  ++pos_;
  return true;
}

void JsonStream::openList() {
  open('[');
}

bool JsonStream::item() {
  return next(']');
}

// A text without escapes is returned as a view of the input, with no copy. The first escape moves
// the text into scratch_, and from then on each piece is appended there.
std::string_view JsonStream::string() {
  if (peek() != Kind::String) unexpected("a text");
  const size_t start = ++pos_;
  bool decoded = false;  // whether the text is in scratch_ (it held an escape)
  while (pos_ < text_.size()) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a control character
    // without this cast.
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return decoded ? std::string_view(scratch_) : text_.substr(start, pos_ - 1 - start);
    }
    if (c < 0x20) fail(pos_, "a control character in a text must be written as an escape");
    size_t n = 1;
    if (c == '\\') {
      // Saves the plain part read so far and drops the previous decoded text. This must happen
      // just once per text, or pieces already decoded would be lost.
      if (!decoded) scratch_.assign(text_.substr(start, pos_ - start)), decoded = true;
      escape();
      continue;
    }
    if (c >= 0x80) {
      n = utf8Length(reinterpret_cast<const unsigned char*>(text_.data() + pos_),
                     text_.size() - pos_);
      if (n == 0) fail(pos_, "a text holds bytes that are not UTF-8");
    }
    if (decoded) scratch_.append(text_.substr(pos_, n));
    pos_ += n;
  }
  fail(pos_, "a text is not closed with '\"'");
}

// Decodes the escape at `pos_` onto scratch_.
void JsonStream::escape() {
  // Keeps the place of the backslash, so that a fault found further on can still point to the
  // start of the escape.
  const size_t at = pos_++;
  if (pos_ >= text_.size()) fail(at, "a text is not closed with '\"'");
  const char c = text_[pos_++];
  switch (c) {
    case '"':
      scratch_ += '"';
      return;
    case '\\':
      scratch_ += '\\';
      return;
    case '/':
      scratch_ += '/';
      return;
    case 'b':
      scratch_ += '\b';
      return;
    case 'f':
      scratch_ += '\f';
      return;
    case 'n':
      scratch_ += '\n';
      return;
    case 'r':
      scratch_ += '\r';
      return;
    case 't':
      scratch_ += '\t';
      return;
    case 'u':
      break;
    default:
      fail(at, "unknown escape in a text");
  }
  unsigned cp = hex4();
  if (cp >= 0xDC00 && cp <= 0xDFFF) fail(at, "a \\u escape holds the second half of a pair alone");
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (!text_.substr(pos_).starts_with("\\u"))
      fail(at, "a \\u escape holds the first half of a pair alone");
    pos_ += 2;
    const unsigned low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail(at, "a \\u escape holds the first half of a pair alone");
    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200, which is
    // U+1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  appendUtf8(scratch_, cp);
}

// The cursor moves only past good digits, so on a bad one the message names that very character,
// or the end of the text.
unsigned JsonStream::hex4() {
  unsigned v = 0;
  for (int i = 0; i < 4; ++i, ++pos_) {
    const int d = pos_ < text_.size() ? Json_hexDigit(text_[pos_]) : -1;
    if (d < 0) unexpected("a hexadecimal digit of a \\u escape");
    v = v * 16 + static_cast<unsigned>(d);
  }
  return v;
}

JsonNumber JsonStream::number() {
  if (peek() != Kind::Number) unexpected("a number");
  const size_t start = pos_;
  auto digits = [&] {
    if (pos_ >= text_.size() || !isDigit(text_[pos_])) unexpected("a digit");
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
  };
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  // A leading zero stands alone: in "012" the number ends after 0, and the 1 is left for the next
  // call to refuse.
  if (pos_ < text_.size() && text_[pos_] == '0')
    ++pos_;
  else
    digits();
  JsonNumber n;
  n.integer = true;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    digits();
    n.integer = false;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    digits();
    n.integer = false;
  }
  n.text = text_.substr(start, pos_ - start);
  if (n.integer) {
    // Exact within 64 bits, as a signed or unsigned integer; beyond, a double like any other.
    uint64_t magnitude = 0;
    for (char c : n.text.substr(negative)) {
      const unsigned d = static_cast<unsigned>(c - '0');
      // Tested before multiplying, so magnitude cannot wrap. At 1844674407370955161 a last digit
      // of 5 still fits, reaching UINT64_MAX exactly, while 6 does not.
      if (magnitude > (UINT64_MAX - d) / 10) {
        n.integer = false;
        break;
      }
      magnitude = magnitude * 10 + d;
    }
    // The lowest signed value is -2^63, so a magnitude of exactly 2^63 still counts as an integer.
    if (negative && magnitude > uint64_t{1} << 63) n.integer = false;
    if (n.integer) {
      // Above 2^53 the double may be rounded even though integer stays true; text keeps the exact
      // digits. For "-0" the value is plain 0, without a sign.
      n.value = static_cast<double>(magnitude);
      if (negative && magnitude) n.value = -n.value;
      return n;
    }
  }
  // The view has no terminating NUL, which strtod needs, and the point must be changed to the
  // locale's, or the conversion would stop at it.
  std::string digitsCopy(n.text);
  for (char& c : digitsCopy)
    if (c == '.') c = point_;
  n.value = std::strtod(digitsCopy.c_str(), nullptr);
  // 1e999 becomes infinite and is refused, while a number too small for a double, such as 1e-999,
  // passes as zero or nearly so.
  if (!std::isfinite(n.value)) {
    const bool longer = n.text.size() > 24;
    fail(start, "the number " + std::string(n.text.substr(0, 24)) + (longer ? "..." : "") +
                    " lies beyond the range of a number");
  }
  return n;
}

bool JsonStream::boolean() {
  if (peek() != Kind::Boolean) unexpected("true or false");
  const bool value = text_[pos_] == 't';
  literal(value ? "true" : "false");
  return value;
}

void JsonStream::literal(std::string_view word) {
  // Nothing is asked of the character after the word: "truex" reads as true, and the x is then
  // refused by next or end.
  if (!text_.substr(pos_).starts_with(word)) fail(pos_, "expected '" + std::string(word) + "'");
  pos_ += word.size();
}

// Recurses once per level, and the openers throw beyond maxDepth_, which also bounds the stack
// used here.
void JsonStream::skip() {
  switch (peek()) {
    case Kind::Object:
      openObject();
      for (std::string_view key; member(key);) skip();
      return;
    case Kind::List:
      openList();
      while (item()) skip();
      return;
    case Kind::String:
      string();
      return;
    case Kind::Number:
      number();
      return;
    case Kind::Boolean:
      boolean();
      return;
    case Kind::Null:
      literal("null");
      return;
  }
}

void JsonStream::end() {
  skipSpace();
  if (pos_ < text_.size() && text_[pos_] != '\0') unexpected("the end of the text");
}

int Json_hexDigit(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Blank text fails in the first peek, as one value is required, and end refuses a second, as in "1
// 2".
void Json_check(std::string_view text, int maxDepth) {
  JsonStream s(text, maxDepth);
  s.skip();
  s.end();
}

}  // namespace escape
