#include "platform/store/store_file.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>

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

// The first column of the first row of `sql`, or nothing when it fails.
std::optional<std::string> scalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  std::optional<std::string> out;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out = text ? text : "";
    } else if (rc == SQLITE_DONE) {
      out = "";
    }
  }
  sqlite3_finalize(s);
  return out;
}

// Opens and checks the file; on success `db` is the connection, else it is closed and the
// answer says what is wrong with the file.
std::optional<std::string> tryOpen(const std::string& path, sqlite3*& db) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (db) why += std::string(": ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    db = nullptr;
    return why;
  };
  if (fs::exists(path) && !fs::is_regular_file(path)) return fail("it is not a file");
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return fail("it cannot be opened");
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  std::optional<std::string> check = scalar(db, "PRAGMA quick_check");
  if (!check) return fail("its check cannot run");
  if (*check != "ok") {
    std::string why = "it fails its integrity check (" + *check + ")";
    return fail(why);
  }
  std::optional<std::string> foreign =
      scalar(db,
             "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'entries'"
             " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  std::optional<std::string> columns =
      scalar(db,
             "SELECT ifnull(group_concat(name, ','), 'store,key,value') FROM "
             "pragma_table_info('entries')");
  if (!foreign || !columns) return fail("its tables cannot be read");
  if (*foreign != "0" || *columns != "store,key,value") {
    sqlite3_close(db);
    db = nullptr;
    return "it holds tables of another program";
  }
  // Only a file found sound is changed: the settings can rewrite its header.
  if (sqlite3_exec(db, kSettings, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("its settings cannot be made");
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("its table cannot be made");
  return std::nullopt;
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

[[noreturn]] void unwritable(const std::string& dataDir, const std::string& why) {
  throw std::runtime_error("the data directory " + dataDir +
                           " cannot be written, so no game can be saved: " + why);
}

}  // namespace

sqlite3* StoreFile_open(const std::string& dataDir, const std::string& path) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) unwritable(dataDir, ec.message());
  if (!fs::is_directory(dataDir)) unwritable(dataDir, "it is not a directory");
  if (access(dataDir.c_str(), W_OK | X_OK) != 0)
    unwritable(dataDir, std::error_code(errno, std::generic_category()).message());
  sqlite3* db = nullptr;
  std::optional<std::string> damage = tryOpen(path, db);
  if (!damage) return db;
  if (!fs::exists(fs::symlink_status(path))) unwritable(dataDir, *damage);

  const std::string aside = asideName(path);
  fs::rename(path, aside, ec);
  if (ec) unwritable(dataDir, "cannot move the damaged " + path + " aside: " + ec.message());
  for (const char* part : {"-wal", "-shm"})
    if (fs::exists(fs::symlink_status(path + part))) fs::rename(path + part, aside + part, ec);
  std::cerr << "warning: the stores file " << path << " cannot be used (" << *damage
            << "); it was moved to " << aside << " and the game starts with no saved games\n";

  if (std::optional<std::string> again = tryOpen(path, db)) unwritable(dataDir, *again);
  return db;
}

}  // namespace escape
