#include "platform/content_index.h"

#include <cstring>

#include "platform/content.h"
#include "platform/json_stream.h"

namespace escape {

namespace {

// Steps over JSON text without building it: strings, and nested lists and objects by their
// brackets. Values other than the keys that are asked for are only skipped.
class Skimmer {
 public:
  Skimmer(const std::string& text, const std::string& path) : s_(text), path_(path) {}

  [[noreturn]] void fail() const {
    throw ContentError(path_ + ": cannot be outlined: not one JSON object (at byte " +
                       std::to_string(i_) + ")");
  }

  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  char peek() {
    space();
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  void expect(char c) {
    if (peek() != c) fail();
    ++i_;
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }
  bool atEnd() {
    space();
    return i_ == s_.size();
  }

  // A string, decoded; the cursor on its opening quote.
  std::string string() {
    expect('"');
    const size_t start = i_;
    // The closing quote is the first one not escaped: one after an even run of backslashes.
    for (;;) {
      const void* quote = std::memchr(s_.data() + i_, '"', s_.size() - i_);
      if (!quote) fail();
      i_ = static_cast<size_t>(static_cast<const char*>(quote) - s_.data());
      size_t before = i_;
      while (before > start && s_[before - 1] == '\\') --before;
      ++i_;
      if ((i_ - 1 - before) % 2 == 0) break;
    }
    const bool escaped = std::memchr(s_.data() + start, '\\', i_ - 1 - start) != nullptr;
    if (!escaped) return s_.substr(start, i_ - 1 - start);
    try {
      return std::string(
          JsonStream(std::string_view(s_).substr(start - 1, i_ - start + 1)).string());
    } catch (const JsonSyntaxError&) {
      fail();
    }
  }

  // Steps over one value of any kind.
  void value() {
    char c = peek();
    if (c == '"') {
      string();
      return;
    }
    if (c != '{' && c != '[') {
      // a number, true, false or null: up to what ends it
      size_t start = i_;
      while (i_ < s_.size() && !std::strchr(",]} \n\r\t", s_[i_])) ++i_;
      if (i_ == start) fail();
      return;
    }
    size_t depth = 0;
    do {
      char d = peek();
      if (d == '"') {
        string();
        continue;
      }
      if (d == '\0') fail();
      if (d == '{' || d == '[') ++depth;
      if (d == '}' || d == ']') --depth;
      ++i_;
    } while (depth > 0);
  }

  // The members of the object at the cursor, each key handed to `member`, which reads its value.
  template <class Member>
  void object(Member member) {
    expect('{');
    if (take('}')) return;
    do {
      std::string key = string();
      expect(':');
      member(key);
    } while (take(','));
    expect('}');
  }

 private:
  const std::string& s_;
  const std::string& path_;
  size_t i_ = 0;
};

}  // namespace

ContentOutline ContentOutline_read(const std::string& text, const std::string& path) {
  ContentOutline outline;
  Skimmer in(text, path);
  bool others = false, symbols = false;
  in.object([&](const std::string& key) {
    if (key != "symbols" || symbols) {
      others = true;
      in.value();
      return;
    }
    symbols = true;
    in.object([&](const std::string& name) {
      outline.symbols.push_back(name);
      in.value();
    });
  });
  if (!in.atEnd()) in.fail();
  outline.symbolsOnly = symbols && !others;
  return outline;
}

}  // namespace escape
