#include "platform/store/store_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/excerpt.h"

namespace escape {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 2000;

// Synchronous first: the switch of a new file to WAL then syncs its rollback journal once.
constexpr const char* kSettings = "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;";
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    " store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    " PRIMARY KEY(store, key)) WITHOUT ROWID;";

// What a look at a file found: nothing wrong, damage (move it aside) or trouble (leave it).
struct Finding {
  enum Kind { Sound, Damaged, Trouble } kind = Sound;
  std::string why;
};

// SQLite's answers that mean the bytes of the file are wrong, not the way to them.
bool isDamage(int rc) {
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// What failed on `db` with `rc`, as damage or trouble.
Finding failed(sqlite3* db, int rc, const std::string& what) {
  return {isDamage(rc) ? Finding::Damaged : Finding::Trouble,
          what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

// A column of the current row as text ("" for NULL).
std::string columnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? text : "";
}

// Runs `sql` and gives the first column of its first row ("" for none) in `out`.
int scalar(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      out = columnText(s, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    } else {
      rc = sqlite3_extended_errcode(db);
    }
  }
  sqlite3_finalize(s);
  return rc;
}

// Runs `sql`; SQLite's extended result code.
int exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
             ? SQLITE_OK
             : sqlite3_extended_errcode(db);
}

// Whether the database of `db` passes its check and holds the stores' table or none, and no
// other program's. A read of the file: it may be held read-locked, never changed.
Finding inspect(sqlite3* db, bool& hasTable) {
  std::string result;
  if (int rc = scalar(db, "PRAGMA quick_check", result)) return failed(db, rc, "its check failed");
  if (result != "ok")
    return {Finding::Damaged, "it fails its integrity check: " + Text_excerpt(result)};
  // Listed and named in C++: a query of the columns through a table-valued pragma would cost
  // more than the whole check.
  sqlite3_stmt* list = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view')"
                              " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                              -1, &list, nullptr);
  bool foreign = false, named = false;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(list)) != SQLITE_ROW) break;
    const std::string type = columnText(list, 0), name = columnText(list, 1);
    named = named || name == "entries";
    foreign = foreign || (type == "table" && name != "entries");
  }
  sqlite3_finalize(list);
  if (rc != SQLITE_DONE)
    return failed(db, sqlite3_extended_errcode(db), "its tables cannot be read");
  if (named) {
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM entries", -1, &row, nullptr) != SQLITE_OK)
      return failed(db, sqlite3_extended_errcode(db), "its tables cannot be read");
    std::string columns;
    for (int c = 0; c < sqlite3_column_count(row); ++c)
      columns += (c ? "," : "") + std::string(sqlite3_column_name(row, c));
    sqlite3_finalize(row);
    foreign = foreign || columns != "store,key,value";
  }
  if (foreign) return {Finding::Damaged, "it holds tables of another program"};
  hasTable = named;
  return {};
}

// Checks the database of `db` and readies it for the stores. The check runs under the write
// lock: SQLite opens a file (or its -wal) that it may not write read-only without a word, and
// saves would then fail; taking the lock finds out, writing nothing.
Finding check(sqlite3* db) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    bool hasTable = false;
    Finding found = inspect(db, hasTable);
    return found.kind == Finding::Damaged ? found
                                          : Finding{Finding::Trouble, "it cannot be written"};
  }
  if (int rc = exec(db, "BEGIN IMMEDIATE")) {
    Finding locked = failed(db, rc, isDamage(rc) ? "it cannot be read" : "it cannot be written");
    // Damage outranks trouble, but a file held by another program cannot be read either.
    if (locked.kind == Finding::Damaged || (rc & 0xff) == SQLITE_BUSY) return locked;
    bool hasTable = false;
    Finding found = inspect(db, hasTable);
    return found.kind == Finding::Damaged ? found : locked;
  }
  bool hasTable = false;
  Finding found = inspect(db, hasTable);
  if (found.kind == Finding::Sound && !hasTable)
    if (int rc = exec(db, kSchema)) found = failed(db, rc, "its table cannot be made");
  if (found.kind == Finding::Sound) {
    if (int rc = exec(db, "COMMIT")) found = failed(db, rc, "it cannot be written");
  }
  if (found.kind != Finding::Sound) {
    exec(db, "ROLLBACK");
    return found;
  }
  // Only a file found sound is changed: the settings can rewrite its header.
  if (int rc = exec(db, kSettings)) return failed(db, rc, "its settings cannot be made");
  return {};
}

// Makes the stores' table in the new, empty database of `db`: there is nothing to check. The
// syncs are off meanwhile: until its first save, which syncs the log, the directory and the
// file, the file holds nothing to lose, and one left torn by a power cut before then is found
// damaged at the next start and moved aside, costing no saved game.
Finding create(sqlite3* db) {
  if (int rc = exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"))
    return failed(db, rc, "its settings cannot be made");
  if (int rc = exec(db, kSchema)) return failed(db, rc, "its table cannot be made");
  if (int rc = exec(db, "PRAGMA synchronous=NORMAL;"))
    return failed(db, rc, "its settings cannot be made");
  return {};
}

// The -wal and -shm are kept from one launch to the next, the -wal emptied as the stores close
// (SQLite checkpoints all of it into the file first): making and removing both on every launch
// would cost more than the rest of an opening. Settings of the connection; the file is not
// touched.
int keepLog(sqlite3* db) {
  int keep = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  return exec(db, "PRAGMA journal_size_limit=0");
}

// A connection of `flags` to `name`, set up as every connection of the stores is.
int connect(const std::string& name, int flags, sqlite3*& db) {
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
  }
  return rc == SQLITE_OK ? rc : (db ? sqlite3_extended_errcode(db) : rc);
}

void closeIt(sqlite3*& db) {
  sqlite3_close(db);
  db = nullptr;
}

// Opens and checks the file, or makes it (`made`); on success `db` is the connection, else it
// is closed.
Finding tryOpen(const std::string& path, sqlite3*& db, bool& made) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return {Finding::Trouble, ec.message()};
  if (fs::exists(status) && !fs::is_regular_file(status))
    return {Finding::Damaged, "it is not a file"};
  // SQLite would open a file it may not write read-only, and make the -wal and -shm files with
  // the file's modes: they would then keep the file read-only after its modes are mended.
  bool fresh = true;  // neither the file nor its -wal or -shm is there yet
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    if (!fs::exists(fs::symlink_status(file, ec))) continue;
    fresh = false;
    if (access(file.c_str(), R_OK | W_OK) != 0)
      return {Finding::Trouble, file + " cannot be read and written: " + std::strerror(errno)};
  }
  Finding found;
  if (int rc = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db))
    found = failed(db, rc, "it cannot be opened");
  else if (int kept = keepLog(db))
    found = failed(db, kept, "its settings cannot be made");
  else
    found = fresh ? create(db) : check(db);
  made = fresh && found.kind == Finding::Sound;
  if (found.kind != Finding::Sound) closeIt(db);
  return found;
}

// `path` as a URI that opens it read-only and without locks or its -wal and -shm files: every
// write was checkpointed into the file, so the file alone holds the stores.
std::string immutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// A database in memory holding what the file at `path` holds, when it can be read and is sound;
// empty otherwise.
sqlite3* copyInMemory(const std::string& path) {
  sqlite3* memory = nullptr;
  connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, memory);
  sqlite3* file = nullptr;
  std::error_code ec;
  if (fs::is_regular_file(path, ec) &&
      connect(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file) == SQLITE_OK) {
    if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", file, "main")) {
      sqlite3_backup_step(copy, -1);
      sqlite3_backup_finish(copy);
    }
  }
  sqlite3_close(file);
  if (check(memory).kind != Finding::Sound) {
    closeIt(memory);
    connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, memory);
    check(memory);
  }
  return memory;
}

// `path`.damaged-<UTC time>, with a count when that name is taken.
std::string asideName(const std::string& path) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  for (int n = 2; fs::exists(fs::symlink_status(name)); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Why the data directory cannot take the stores file, or nothing.
std::optional<std::string> dataDirTrouble(const std::string& dataDir) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) return "the data directory " + dataDir + " cannot be made: " + ec.message();
  if (!fs::is_directory(dataDir, ec)) return "the data path " + dataDir + " is not a directory";
  if (access(dataDir.c_str(), W_OK | X_OK) != 0)
    return "the data directory " + dataDir + " cannot be written: " + std::strerror(errno);
  return std::nullopt;
}

// The stores on a copy in memory of the file, for `why`.
StoreFile inMemory(const std::string& path, std::string why) {
  return {copyInMemory(path), std::move(why)};
}

// Moves the damaged file and its -wal and -shm aside; the name it was moved to, or nothing.
std::optional<std::string> moveAside(const std::string& path, const std::string& why) {
  const std::string aside = asideName(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) return std::nullopt;
  for (const char* part : {"-wal", "-shm"})
    if (fs::exists(fs::symlink_status(path + part, ec))) fs::rename(path + part, aside + part, ec);
  std::cerr << "warning: the stores file " << path << " is damaged (" << why
            << "); it was moved to " << aside << " and the game starts with no saved games\n";
  return aside;
}

}  // namespace

StoreFile StoreFile_open(const std::string& dataDir, const std::string& path) {
  if (std::optional<std::string> why = dataDirTrouble(dataDir)) return inMemory(path, *why);
  StoreFile out;
  Finding found = tryOpen(path, out.db, out.made);
  if (found.kind == Finding::Damaged) {
    if (!moveAside(path, found.why))
      return inMemory(path, "the damaged stores file " + path + " cannot be moved aside");
    found = tryOpen(path, out.db, out.made);
  }
  if (found.kind != Finding::Sound)
    return inMemory(path, "the stores file " + path + " cannot be used: " + found.why);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    out.device = st.st_dev;
    out.inode = st.st_ino;
  }
  return out;
}

bool StoreFile_stillThere(const StoreFile& file, const std::string& path) {
  if (!file.trouble.empty()) return true;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && st.st_dev == file.device && st.st_ino == file.inode;
}

}  // namespace escape
