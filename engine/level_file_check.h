// What the two loaders of a level file (its "tables" and its "scripts") share: where in the
// file a problem lies, and the checks of keys and labels, so both report alike.
#pragma once

#include <cctype>
#include <initializer_list>
#include <string>

#include "engine/script_host.h"

namespace escape::level_file {

/// Where in the file a problem lies ("file: table: row"), the prefix of every message.
class Where {
 public:
  explicit Where(std::string text) : text_(std::move(text)) {}
  /// One level deeper: this place, then `part`.
  Where operator/(const std::string& part) const { return Where(text_ + ": " + part); }
  /// Throws LevelDataError with the place and `what`.
  [[noreturn]] void fail(const std::string& what) const {
    throw LevelDataError(text_ + ": " + what);
  }

 private:
  std::string text_;
};

/// `s` in double quotes, as messages quote names.
inline std::string inQuotes(const std::string& s) {
  return "\"" + s + "\"";
}

/// Fails unless `o` is an object whose keys are all among `keys`.
inline void onlyKeys(const Json& o, std::initializer_list<const char*> keys, const Where& at) {
  if (!o.is_object()) at.fail("must be an object");
  for (const auto& [k, v] : o.items()) {
    bool known = false;
    for (const char* key : keys) known = known || k == key;
    if (!known) at.fail("unknown key " + inQuotes(k));
  }
}

/// Whether `s` is a state label "a1", "a2", ... (at most five digits, no leading 0).
inline bool isLabel(const std::string& s) {
  if (s.size() < 2 || s.size() > 6 || s[0] != 'a' || s[1] == '0') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace escape::level_file
