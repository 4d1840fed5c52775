// Damaged stores files: each damage a phone's storage or a person can do to `stores.db` either
// moves the file aside and starts with empty stores (warning of both paths), or, once open, makes
// writes fail with an error the game can survive; only a data directory that cannot be written
// stops the start. Nothing written before a kill is lost when the -wal file goes.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json_limits.h"
#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"
#include "tests/store/store_files.h"

namespace escape::test {
namespace {

namespace fs = std::filesystem;
using Record = std::map<std::string, Json>;

const Record kRecord = {{"Score", 140}, {"HIT_ID_ARR", {"", 0, 1, 1, 0}}};

// A data directory holding a stores file with kRecord in "battle1".
void SavedDir(const fs::path& dir) {
  SqliteStores stores(dir.string());
  stores.open("battle1").writeRecord(kRecord);
}

// A list nested `depth` deep.
std::string Nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

fs::path AsideFile(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("stores.db.damaged-")) return e.path();
  return {};
}

TEST(DamagedStore, AFileThatCannotBeUsedIsMovedAsideAndPlayStartsWithNoSaves) {
  struct Case {
    const char* damage;
    std::function<void(const fs::path& db)> apply;
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& db) { WriteFile(db, std::string(4096, 'x')); }},
      {"a bad header",
       [](const fs::path& db) {
         std::string bytes = ReadFile(db);
         bytes.replace(0, 16, "not a database!!");
         WriteFile(db, bytes);
       }},
      {"a truncated file",
       [](const fs::path& db) {
         RunSql(db.string(),
                "CREATE TABLE padding(x); INSERT INTO padding"
                " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                " WHERE i < 2000) SELECT randomblob(100) FROM n;"
                " DROP TABLE padding;");
         RunSql(db.string(), "INSERT INTO entries VALUES ('battle2', 'late', '1')");
         std::string bytes = ReadFile(db);
         WriteFile(db, bytes.substr(0, bytes.size() / 2 + 100));
       }},
      {"a corrupt page",
       [](const fs::path& db) {
         std::string bytes = ReadFile(db);
         ASSERT_GE(bytes.size(), 8192u);
         bytes.replace(4096, 4096, std::string(4096, '\x5a'));  // the entries table's page
         WriteFile(db, bytes);
       }},
      {"a directory in its place",
       [](const fs::path& db) {
         fs::remove(db);
         fs::create_directories(db / "inside");
       }},
      {"another program's tables",
       [](const fs::path& db) {
         fs::remove(db);
         RunSql(db.string(), "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);");
       }},
      {"an entries table of another form",
       [](const fs::path& db) {
         fs::remove(db);
         RunSql(db.string(), "CREATE TABLE entries(k TEXT, v BLOB);");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    TempDir dir;
    SavedDir(dir.path());
    const fs::path db = dir.path() / "stores.db";
    c.apply(db);
    const std::string damaged = ReadFile(db);

    testing::internal::CaptureStderr();
    SqliteStores stores(dir.path().string());
    const std::string err = testing::internal::GetCapturedStderr();
    LocalStore& store = stores.open("battle1");
    EXPECT_EQ(store.size(), 0);

    const fs::path aside = AsideFile(dir.path());
    ASSERT_FALSE(aside.empty()) << "nothing moved aside; stderr: " << err;
    EXPECT_TRUE(ReadFile(aside) == damaged) << "the damaged file is not kept as it was";
    EXPECT_NE(err.find(db.string()), std::string::npos) << err;
    EXPECT_NE(err.find(aside.string()), std::string::npos) << err;

    store.writeRecord(kRecord);  // the fresh file takes saves
    EXPECT_EQ(SqliteStores(dir.path().string()).open("battle1").all(), kRecord);
  }
}

TEST(DamagedStore, AGoodFileIsNotMovedAside) {
  TempDir dir;
  SavedDir(dir.path());
  RunSql(dir / "stores.db",
         "CREATE INDEX by_value ON entries(value);"
         "CREATE TRIGGER noop AFTER INSERT ON entries BEGIN SELECT 1; END;");
  EXPECT_EQ(SqliteStores(dir.path().string()).open("battle1").all(), kRecord);
  EXPECT_TRUE(AsideFile(dir.path()).empty());
}

TEST(DamagedStore, AValueNestedDeeperThanAnyRecordReadsAsAbsent) {
  TempDir dir;
  SavedDir(dir.path());
  const std::string deep = Nested(200000);
  const std::string sql = "INSERT INTO entries VALUES ('battle1', 'GME_ARRAY', '" + deep +
                          "'), ('battle1', 'fine', '" + Nested(kJsonMaxDepth) + "')";
  RunSql(dir / "stores.db", sql.c_str());
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle1");
  EXPECT_FALSE(store.get("GME_ARRAY"));
  EXPECT_TRUE(store.get("fine"));
  Record all = store.all();
  EXPECT_FALSE(all.count("GME_ARRAY"));
  EXPECT_EQ(store.size(), 4);  // still counted: the record is not whole
}

TEST(DamagedStore, TheDatabaseFileAloneHoldsEverySaveAndClear) {
  TempDir dir, copy;
  const fs::path db = dir.path() / "stores.db", copied = copy.path() / "stores.db";
  SqliteStores stores(dir.path().string());
  LocalStore& one = stores.open("battle1");
  LocalStore& two = stores.open("battle2");
  one.writeRecord(kRecord);
  two.writeRecord({{"Score", 1}});
  two.clear();
  // The files as a kill would leave them, less the -wal file.
  fs::copy_file(db, copied);
  SqliteStores reopened(copy.path().string());
  EXPECT_EQ(reopened.open("battle1").all(), kRecord);
  EXPECT_EQ(reopened.open("battle2").size(), 0);
}

// A store trouble that is not damage: how it is made and undone, and where the stores are opened.
struct Trouble {
  const char* name;
  std::function<void(const fs::path& dir)> apply;
  std::function<void(const fs::path& dir)> undo;
  enum Run { Here, Unprivileged, DiskFull };
  Run made = Here;       // where the records are written and the trouble made
  Run opened = Here;     // where the stores are opened
  bool readable = true;  // the records can still be read, from the copy in memory
};

// The data directory below the test's directory; made, or troubled, by each case.
fs::path DataDir(const fs::path& top) {
  return top / "data";
}

sqlite3* gOtherProgram = nullptr;  // the locking connection of the first case

const Trouble kTroubles[] = {
    {"locked by another program",
     [](const fs::path& dir) {
       // Held across the opening: a connection that keeps the file locked for itself.
       ASSERT_EQ(sqlite3_open((dir / "stores.db").c_str(), &gOtherProgram), SQLITE_OK);
       ASSERT_EQ(sqlite3_exec(gOtherProgram,
                              "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                              " UPDATE entries SET value = value;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
     },
     [](const fs::path&) {
       sqlite3_close(gOtherProgram);
       gOtherProgram = nullptr;
     }},
    {"unreadable", [](const fs::path& dir) { fs::permissions(dir / "stores.db", fs::perms::none); },
     [](const fs::path& dir) { fs::permissions(dir / "stores.db", fs::perms::owner_all); },
     Trouble::Unprivileged, Trouble::Here, false},
    {"a FIFO for its -shm",
     [](const fs::path& dir) { mkfifo((dir / "stores.db-shm").c_str(), 0600); },
     [](const fs::path& dir) { fs::remove(dir / "stores.db-shm"); }},
    {"a directory for its -wal",
     [](const fs::path& dir) { fs::create_directory(dir / "stores.db-wal"); },
     [](const fs::path& dir) { fs::remove(dir / "stores.db-wal"); }},
    {"a -wal of root's that only root can write",
     [](const fs::path& dir) {
       // The player's directory and file, root's -wal (when the suite runs as root).
       for (const fs::path& p : {dir.parent_path(), dir, dir / "stores.db"})
         if (geteuid() == 0) {
           ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
         }
       WriteFile(dir / "stores.db-wal", "");
       fs::permissions(dir / "stores.db-wal", fs::perms::owner_read | fs::perms::others_read);
     },
     [](const fs::path& dir) { fs::remove(dir / "stores.db-wal"); }, Trouble::Here,
     Trouble::Unprivileged},
    {"a read-only file",
     [](const fs::path& dir) { fs::permissions(dir / "stores.db", fs::perms::owner_read); },
     [](const fs::path& dir) { fs::permissions(dir / "stores.db", fs::perms::owner_all); },
     Trouble::Unprivileged, Trouble::Here},
    {"a read-only data directory",
     [](const fs::path& dir) {
       fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
     },
     [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }, Trouble::Unprivileged,
     Trouble::Here},
    {"a full disk", [](const fs::path&) {}, [](const fs::path&) {}, Trouble::Here,
     Trouble::DiskFull},
    {"a symlink loop for its name",
     [](const fs::path& dir) {
       fs::rename(dir / "stores.db", dir / "kept.db");
       fs::create_symlink("stores.db", dir / "stores.db");
     },
     [](const fs::path& dir) {
       fs::remove(dir / "stores.db");
       fs::rename(dir / "kept.db", dir / "stores.db");
     },
     Trouble::Here, Trouble::Here, false},
    {"a file for the data path",
     [](const fs::path& dir) {
       fs::rename(dir, dir.string() + ".kept");
       WriteFile(dir, "plain file");
     },
     [](const fs::path& dir) {
       EXPECT_EQ(ReadFile(dir), "plain file");
       fs::remove(dir);
       fs::rename(dir.string() + ".kept", dir);
     },
     Trouble::Here, Trouble::Here, false},
};

const Record kRooms[] = {kRecord, {{"Score", 7}}, {{"TIMECNT", 12}}};

// Runs `body` where the trouble needs it: here, as an unprivileged user, or where no file can
// grow (the limit on file size fails every write past it, as a full disk does).
void RunFor(Trouble::Run run, const std::function<void()>& body) {
  if (run == Trouble::Unprivileged) return AsUnprivilegedUser(body);

  if (run == Trouble::Here) return body();
  InChild(
      [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        return setrlimit(RLIMIT_FSIZE, &none) == 0;
      },
      body);
}

TEST(DamagedStore, TroubleThatIsNotDamageKeepsTheFileAndEveryRecordAndSaysProgressIsNotKept) {
  for (const Trouble& t : kTroubles) {
    SCOPED_TRACE(t.name);
    RunFor(t.made, [&] {
      TempDir top;
      const fs::path dir = DataDir(top.path());
      {
        SqliteStores stores(dir.string());
        for (int room = 1; room <= 3; ++room)
          stores.open("battle" + std::to_string(room)).writeRecord(kRooms[room - 1]);
      }
      const std::string before = ReadFile(dir / "stores.db");
      t.apply(dir);
      RunFor(t.opened, [&] {
        testing::internal::CaptureStderr();
        SqliteStores stores(dir.string());
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(stores.trouble()) << "the file was used";
        EXPECT_EQ(err.find("moved"), std::string::npos) << err;
        LocalStore& one = stores.open("battle1");
        EXPECT_EQ(one.all(), t.readable ? kRecord : Record{});
        one.writeRecord({{"Score", 1}});  // play goes on, the save kept in memory
        EXPECT_EQ(one.all(), (Record{{"Score", 1}}));
      });
      t.undo(dir);
      EXPECT_TRUE(AsideFile(dir).empty()) << "a file was moved aside";
      EXPECT_TRUE(ReadFile(dir / "stores.db") == before) << "the file was changed";
      SqliteStores after(dir.string());
      EXPECT_FALSE(after.trouble()) << *after.trouble();
      for (int room = 1; room <= 3; ++room)
        EXPECT_EQ(after.open("battle" + std::to_string(room)).all(), kRooms[room - 1]) << room;
    });
  }
}

TEST(DamagedStore, ASaveAfterTheDataDirectoryIsDeletedFailsInsteadOfGoingNowhere) {
  TempDir top;
  const fs::path dir = DataDir(top.path());
  SqliteStores stores(dir.string());
  LocalStore& store = stores.open("battle1");
  store.writeRecord(kRecord);
  fs::remove_all(dir);
  EXPECT_THROW(store.writeRecord({{"Score", 1}}), std::runtime_error);
  EXPECT_THROW(store.clear(), std::runtime_error);
}

TEST(DamagedStore, AKeyHeldTwiceBySomeOtherTableIsSaidSo) {
  TempDir dir;
  RunSql(dir / "stores.db",
         "CREATE TABLE entries(store TEXT, key TEXT, value TEXT);"
         "INSERT INTO entries VALUES ('battle1', 'Score', '1'), ('battle1', 'Score', '2');");
  SqliteStores stores(dir.path().string());
  try {
    stores.open("battle1").all();
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"Score\" of store \"battle1\" is held twice"),
              std::string::npos)
        << e.what();
  }
}

TEST(DamagedStore, TheMoveAsideWarningIsOneLineQuotingTheFaultShortly) {
  TempDir dir;
  SavedDir(dir.path());
  std::string bytes = ReadFile(dir / "stores.db");
  bytes.replace(4096, 4096, std::string(4096, '\x5a'));
  WriteFile(dir / "stores.db", bytes);
  testing::internal::CaptureStderr();
  SqliteStores stores(dir.path().string());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.find("not an error"), std::string::npos) << err;
  EXPECT_LT(err.size(), 400u) << err;
}

}  // namespace
}  // namespace escape::test
