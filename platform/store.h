// A local persistent key-value store opened by name. Values are JSON (numbers, Booleans, texts
// and nested lists). Writing a record replaces every key at once: the store holds the old record
// or the new one, never a mix. Any operation may throw std::runtime_error when the storage
// fails (a damaged or read-only file); the game treats a failed read as no record and a failed
// write as a save to try again.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace escape {

using Json = nlohmann::json;

class LocalStore {
 public:
  virtual ~LocalStore() = default;
  /// Number of keys held.
  virtual int size() = 0;
  /// One value, or nothing when the key is absent or unreadable.
  virtual std::optional<Json> get(const std::string& key) = 0;
  /// Every key and value.
  virtual std::map<std::string, Json> all() = 0;
  /// Replaces the whole content with `record` and makes it durable before returning.
  virtual void writeRecord(const std::map<std::string, Json>& record) = 0;
  /// Removes every key, durably.
  virtual void clear() = 0;
};

}  // namespace escape
