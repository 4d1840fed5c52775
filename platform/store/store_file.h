// Opening the stores file `<dataDir>/stores.db` for the stores: WAL, synced at checkpoints (see
// sqlite_store.h), one table of (store, key, value) rows.
//
// A file that cannot be used is moved aside, never repaired or deleted: one that SQLite cannot
// open or read, that fails its integrity check, or that holds tables of another program, is
// renamed to `stores.db.damaged-<time>` (its -wal and -shm files with it), a warning on stderr
// names both paths, and a fresh, empty file takes its place. So a damaged file costs the saved
// games it held, not every later start. Only a data directory that cannot be written is an error.
#pragma once

#include <sqlite3.h>

#include <string>

namespace escape {

/// The connection to the stores file of `dataDir`, created with its directory when missing.
/// Throws std::runtime_error saying that the data directory cannot be written.
sqlite3* StoreFile_open(const std::string& dataDir, const std::string& path);

}  // namespace escape
