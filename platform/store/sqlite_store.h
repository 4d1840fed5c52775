// Local stores kept in SQLite: one database file in the data directory, one table row per key.
//
// A record write replaces every key of a store in one transaction with a durable commit
// (synchronous FULL), so after a crash a store holds the old record or the new one, whole.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/services.h"

namespace escape {

class SqliteStores : public StoreProvider {
 public:
  /// Opens (creating if needed) `dataDir`/stores.db. Throws std::runtime_error with the path
  /// and SQLite's message when the file cannot be opened.
  explicit SqliteStores(const std::string& dataDir);
  ~SqliteStores() override;
  LocalStore& open(const std::string& name) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace escape
