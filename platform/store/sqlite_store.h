// Local stores kept in SQLite: one database file, `<dataDir>/stores.db`, with one table row per
// (store, key) and the value as JSON text.
//
// A record write replaces every key of a store in one transaction, so after a crash a store
// holds the old record or the new one, whole. The database runs in WAL mode and each write and
// clear is checkpointed into the database file before it returns: the log is synced, the pages
// are copied into the file and the file is synced (synchronous NORMAL syncs at exactly these
// points). So the record is durable on return, and the file alone holds it: a lost or deleted
// -wal file loses nothing that was written.
//
// Opening: a damaged or foreign stores file is moved aside and a fresh one made; a file that
// cannot be used now for another reason (locked, unreadable, a full disk, a read-only data
// directory) is left as it is and the stores run on a copy in memory, with `trouble` saying why
// (store_file.h).
// Reading: a value that does not parse as JSON, or nests deeper than kJsonMaxDepth, reads as
// absent (`get` gives nothing, `all` leaves it out) but still counts in `size`, so a damaged
// record does not look complete.
// Errors: opening never fails for the file. Later a read or write that SQLite fails (a page
// damaged or the file made read-only while the game runs) throws std::runtime_error naming the
// database path and SQLite's message, and a failed write is rolled back and leaves the previous
// record as it was; a write or clear after the file was removed or replaced (its directory
// deleted while the game runs) throws as well, as it went nowhere.
// One process, one thread; a busy timeout covers a second connection to the same file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services.h"

namespace escape {

class SqliteStores : public StoreProvider {
 public:
  /// Opens (creating it and its directory if needed) `dataDir`/stores.db, or a copy in memory
  /// of it when it cannot be used now.
  explicit SqliteStores(const std::string& dataDir);
  ~SqliteStores() override;
  /// The store of `name`; the same name gives the same object for the provider's lifetime.
  LocalStore& open(const std::string& name) override;
  std::optional<std::string> trouble() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace escape
