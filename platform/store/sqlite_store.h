// Local stores kept in SQLite: one database file, `<dataDir>/stores.db`, with one table row per
// (store, key) and the value as JSON text.
//
// A record write replaces every key of a store in one transaction with a durable commit
// (synchronous FULL), so after a crash a store holds the old record or the new one, whole.
// The database runs in WAL mode: a commit then costs one sync of the log, where the rollback
// journal needs several (journal, database, directory); both keep a commit all-or-nothing.
//
// Reading: a value that does not parse as JSON reads as absent (`get` gives nothing, `all`
// leaves it out) but still counts in `size`, so a damaged record does not look complete.
// Errors: opening and writing throw std::runtime_error naming the database path and SQLite's
// message; a failed write is rolled back and leaves the previous record as it was.
// One process, one thread; a busy timeout covers a second connection to the same file.
#pragma once

#include <memory>
#include <string>

#include "platform/services.h"

namespace escape {

class SqliteStores : public StoreProvider {
 public:
  /// Opens (creating it and its directory if needed) `dataDir`/stores.db. Throws
  /// std::runtime_error with the path and SQLite's message when it cannot be opened.
  explicit SqliteStores(const std::string& dataDir);
  ~SqliteStores() override;
  /// The store of `name`; the same name gives the same object for the provider's lifetime.
  LocalStore& open(const std::string& name) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace escape
