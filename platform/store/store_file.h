// Opening the stores file `<dataDir>/stores.db` for the stores: WAL, synced at checkpoints (see
// sqlite_store.h), one table of (store, key, value) rows. Its -wal and -shm stay from launch to
// launch, the -wal empty once the stores close. A file not there yet (nor its -wal or -shm) is
// made at once, with nothing to check and no sync: it holds no saved game until its first save,
// which syncs it.
//
// Damage and trouble are told apart. A damaged file (one SQLite finds corrupt or not a database,
// that fails its integrity check, that is not a file, or that holds tables of another program)
// is moved aside, never repaired or deleted: renamed to `stores.db.damaged-<time>` (its -wal and
// -shm files with it), a one-line warning on stderr names both paths, and a fresh, empty file
// takes its place. So a damaged file costs the saved games it held, not every later start.
//
// Trouble is anything else that keeps the file from being used now: it is locked by another
// program, cannot be read or written (file modes, a read-only data directory, a data path that
// is a file, a -wal or -shm that is no file), the disk is full, or its name is a symlink loop.
// Then nothing on disk is touched: the stores run on a copy in memory of what the file holds
// (read without locking or writing, when it can be read at all; empty otherwise), so the game
// plays on with its saved games, and `trouble` says why its progress will not be kept.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <string>

namespace escape {

/// What opening the stores file came to.
struct StoreFile {
  sqlite3* db = nullptr;  // the connection: to the file, or to the copy in memory on trouble
  std::string trouble;    // empty when `db` is the file; else why the file cannot be used now
  dev_t device = 0;       // which file `db` has open, to notice it being removed or replaced
  ino_t inode = 0;
  bool made = false;  // the file was made by this opening: it holds no saved game yet
};

/// The connection to the stores file of `dataDir` (`path`), created with its directory when
/// missing, or to a copy in memory when the file cannot be used now. Never throws for the file.
StoreFile StoreFile_open(const std::string& dataDir, const std::string& path);

/// Whether `path` still names the file that `file` opened (its directory deleted, or the file
/// removed or replaced, while the game ran: then what is written there is lost).
bool StoreFile_stillThere(const StoreFile& file, const std::string& path);

}  // namespace escape
