#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/excerpt.h"
#include "platform/json_limits.h"
#include "platform/store/store_file.h"

namespace escape {

namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& path, std::string_view what) {
  throw std::runtime_error(std::string(what) + " " + path + ": " + sqlite3_errmsg(db));
}

// The connection; closed last, after every statement has been finalized.
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close(db); }
};

// One prepared statement, run with text parameters bound to ?1..?n.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& path, const char* sql) : db_(db), path_(path) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      Fail(db, path, "cannot prepare a statement on");
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // Runs to the end, calling `row` on each result row; throws when a step fails.
  void run(std::initializer_list<std::string_view> params,
           const std::function<void(sqlite3_stmt*)>& row = {}) {
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt_};
    int index = 1;
    for (std::string_view p : params)
      if (sqlite3_bind_text(stmt_, index++, p.data(), static_cast<int>(p.size()), SQLITE_STATIC) !=
          SQLITE_OK)
        Fail(db_, path_, "cannot bind a value on");
    for (;;) {
      int rc = sqlite3_step(stmt_);
      if (rc == SQLITE_DONE) return;
      if (rc != SQLITE_ROW) Fail(db_, path_, "cannot write or read");
      if (row) row(stmt_);
    }
  }

 private:
  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::string_view ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(s, column))};
}

// A value that is not JSON (written by something else, or damaged) reads as absent, as does one
// nested deeper than any record is.
std::optional<Json> ParseValue(std::string_view text) {
  if (!Json_depthWithin(text)) return std::nullopt;
  Json v = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

// The statements of the stores, each prepared on its first use: a launch runs few of them.
enum Sql {
  kBegin,
  kCommit,
  kRollback,
  kRemoveAll,
  kInsert,
  kCount,
  kSelectOne,
  kSelectAll,
  kCheckpoint,
  kSqlCount
};
constexpr const char* kSqlText[kSqlCount] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "DELETE FROM entries WHERE store = ?1",
    "INSERT INTO entries(store, key, value) VALUES (?1, ?2, ?3)",
    "SELECT count(*) FROM entries WHERE store = ?1",
    "SELECT value FROM entries WHERE store = ?1 AND key = ?2",
    "SELECT key, value FROM entries WHERE store = ?1",
    "PRAGMA wal_checkpoint(PASSIVE)",
};

// The open database file with its statements, shared by every store of the file.
struct Database {
  std::string path;
  StoreFile file;
  Connection connection;
  // Statements after the connection, so that they are finalized before it closes.
  std::unique_ptr<Statement> statements[kSqlCount];
  // A file made by this launch holds nothing to lose until its first change: closing it before
  // then copies its table into the file without syncs (store_file.h).
  bool nothingSaved = false;

  explicit Database(const std::string& dataDir);
  ~Database() {
    if (nothingSaved) sqlite3_exec(db(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  }
  sqlite3* db() const { return connection.db; }
  Statement& operator[](Sql which) {
    std::unique_ptr<Statement>& s = statements[which];
    if (!s) s = std::make_unique<Statement>(db(), path, kSqlText[which]);
    return *s;
  }
  // Every change goes through here, before its transaction begins.
  void changing() { nothingSaved = false; }
  // What was written went to the file only while its name still leads to it: a data directory
  // deleted while the game runs leaves the connection on a file nobody will open again.
  void checkStillThere() const {
    if (!StoreFile_stillThere(file, path))
      throw std::runtime_error("the stores file " + path +
                               " was removed or replaced while the game ran, so nothing can be"
                               " saved there");
  }
};

// Undoes the transaction unless it was committed (a failed COMMIT may have ended it already).
class Transaction {
 public:
  explicit Transaction(Database& d) : d_(d) { d_[kBegin].run({}); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() {
    if (sqlite3_get_autocommit(d_.db())) return;
    try {
      d_[kRollback].run({});
    } catch (const std::runtime_error&) {
      // Nothing more can be done; SQLite rolls an open transaction back on close.
    }
  }
  void commit() { d_[kCommit].run({}); }

 private:
  Database& d_;
};

class SqliteStore : public LocalStore {
 public:
  SqliteStore(Database& d, std::string name) : db_(d), name_(std::move(name)) {}

  int size() override {
    int n = 0;
    db_[kCount].run({name_}, [&](sqlite3_stmt* s) { n = sqlite3_column_int(s, 0); });
    return n;
  }

  std::optional<Json> get(const std::string& key) override {
    std::optional<Json> value;
    db_[kSelectOne].run({name_, key},
                        [&](sqlite3_stmt* s) { value = ParseValue(ColumnText(s, 0)); });
    return value;
  }

  std::map<std::string, Json> all() override {
    std::map<std::string, Json> out;
    std::set<std::string> seen;
    db_[kSelectAll].run({name_}, [&](sqlite3_stmt* s) {
      std::string key(ColumnText(s, 0));
      // Only a table of another making holds a key twice; neither value is the store's.
      if (!seen.insert(key).second)
        throw std::runtime_error("the key \"" + Text_excerpt(key) + "\" of store \"" + name_ +
                                 "\" is held twice in " + db_.path);
      if (auto v = ParseValue(ColumnText(s, 1))) out.emplace(std::move(key), *v);
    });
    return out;
  }

  void writeRecord(const std::map<std::string, Json>& record) override {
    // Serialise first: a value that cannot be written fails before anything is touched.
    std::vector<std::pair<std::string_view, std::string>> rows;
    rows.reserve(record.size());
    for (const auto& [key, value] : record) {
      try {
        rows.emplace_back(key, value.dump());
      } catch (const Json::exception& e) {
        throw std::runtime_error("cannot write key \"" + Text_excerpt(key) + "\" of store \"" +
                                 name_ + "\" in " + db_.path + ": " + e.what());
      }
    }
    db_.changing();
    Transaction t(db_);
    db_[kRemoveAll].run({name_});
    for (const auto& [key, text] : rows) db_[kInsert].run({name_, key, text});
    t.commit();
    db_[kCheckpoint].run({});
    db_.checkStillThere();
  }

  void clear() override {
    // An empty store is already cleared in the file: each earlier change was checkpointed there.
    if (size() == 0) return;
    db_.changing();
    db_[kRemoveAll].run({name_});
    db_[kCheckpoint].run({});
    db_.checkStillThere();
  }

 private:
  Database& db_;
  std::string name_;
};

}  // namespace

struct SqliteStores::Impl {
  explicit Impl(const std::string& dataDir) : database(dataDir) {}
  Database database;
  std::map<std::string, std::unique_ptr<SqliteStore>> stores;
};

Database::Database(const std::string& dataDir)
    : path((std::filesystem::path(dataDir) / "stores.db").string()) {
  file = StoreFile_open(dataDir, path);
  connection.db = file.db;
  nothingSaved = file.made;
}

SqliteStores::SqliteStores(const std::string& dataDir) : impl_(std::make_unique<Impl>(dataDir)) {}

SqliteStores::~SqliteStores() = default;

std::optional<std::string> SqliteStores::trouble() const {
  const std::string& why = impl_->database.file.trouble;
  return why.empty() ? std::nullopt : std::optional<std::string>(why);
}

LocalStore& SqliteStores::open(const std::string& name) {
  auto& store = impl_->stores[name];
  if (!store) store = std::make_unique<SqliteStore>(impl_->database, name);
  return *store;
}

}  // namespace escape
