// Stores files in trouble: each damage a phone's storage or a person can do to `stores.db` either
// moves the file aside and starts with empty stores (one warning line of both paths), or, once
// open, makes writes fail with an error the game can survive. Trouble that is not damage (locks,
// modes, a full disk, odd -wal and -shm files, a bad data path) leaves every file and record as
// it was and runs the stores in memory, saying why. Nothing written before a kill is lost when
// the -wal file goes.

#include <algorithm>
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
#include "tests/store/store_troubles.h"

namespace escape::test {
namespace {

// A data directory holding a stores file with kRecord in "battle1".
void SavedDir(const fs::path& dir) {
  // The stores object is destroyed on return, so callers edit, copy or reopen a file that no
  // connection from here still holds.
  SqliteStores stores(dir.string());
  stores.open("battle1").writeRecord(kRecord);
}

// A list nested `depth` deep.
std::string Nested(int depth) {
  // Nested(3) gives "[[[]]]": valid JSON at every depth, so only the depth can make a reader
  // refuse it.
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(DamagedStore, AFileThatCannotBeUsedIsMovedAsideAndPlayStartsWithNoSaves) {
  struct Case {
    const char* damage;
    // Gets the path of stores.db itself, not of its directory, and runs while no SqliteStores has
    // the file open.
    std::function<void(const fs::path& db)> apply;
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& db) { WriteFile(db, std::string(4096, 'x')); }},
      {"a bad header",
       [](const fs::path& db) {
         // The first 16 bytes of an SQLite file are its signature. The replacement is also 16
         // characters, so the length and every later byte stay as they were.
         std::string bytes = ReadFile(db);
         bytes.replace(0, 16, "not a database!!");
         WriteFile(db, bytes);
       }},
      {"a truncated file",
       [](const fs::path& db) {
         // 2000 rows of 100 random bytes grow the file by some 200 kB. Without auto-vacuum, DROP
         // TABLE only puts those pages on the free list, so the file stays large enough to be cut
         // in half meaningfully.
         RunSql(db.string(),
                "CREATE TABLE padding(x); INSERT INTO padding"
                " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                " WHERE i < 2000) SELECT randomblob(100) FROM n;"
                " DROP TABLE padding;");
         RunSql(db.string(), "INSERT INTO entries VALUES ('battle2', 'late', '1')");
         std::string bytes = ReadFile(db);
         // With 4096-byte pages, half the size is a multiple of 2048, so the extra 100 bytes make
         // the cut fall inside a page and never on a page boundary.
         WriteFile(db, bytes.substr(0, bytes.size() / 2 + 100));
       }},
      {"a corrupt page",
       [](const fs::path& db) {
         std::string bytes = ReadFile(db);
         // The replace below would throw or lengthen a file shorter than two pages. A failed
         // ASSERT leaves only this lambda; the test body goes on.
         ASSERT_GE(bytes.size(), 8192u);
         // Bytes 4096 to 8191 are the second page. The first, with the signature and the schema,
         // stays intact, so the damage shows only when the table's own page is looked at.
         bytes.replace(4096, 4096, std::string(4096, '\x5a'));  // the entries table's page
         WriteFile(db, bytes);
       }},
      {"a directory in its place",
       [](const fs::path& db) {
         fs::remove(db);
         // The child makes the directory non-empty, so it cannot be got rid of as a single file or
         // empty directory would be.
         fs::create_directories(db / "inside");
       }},
      {"another program's tables",
       [](const fs::path& db) {
         fs::remove(db);
         // A sound SQLite database, but without an entries table: being readable by SQLite is not
         // enough for the file to be used.
         RunSql(db.string(), "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);");
       }},
      {"an entries table of another form",
       [](const fs::path& db) {
         fs::remove(db);
         // The table name matches but the columns are not store, key and value, so a check of the
         // name alone would let this through.
         RunSql(db.string(), "CREATE TABLE entries(k TEXT, v BLOB);");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    TempDir dir;
    SavedDir(dir.path());
    const fs::path db = dir.path() / "stores.db";
    c.apply(db);
    // Read before the stores open, to compare with the file set aside afterwards.
    const std::string damaged = ReadFile(db);

    testing::internal::CaptureStderr();
    // Only the constructor runs under the capture, so the check, the move and the warning must all
    // happen there and not wait for open().
    SqliteStores stores(dir.path().string());
    const std::string err = testing::internal::GetCapturedStderr();
    LocalStore& store = stores.open("battle1");
    EXPECT_EQ(store.size(), 0);

    const fs::path aside = AsideFile(dir.path());
    ASSERT_FALSE(aside.empty()) << "nothing moved aside; stderr: " << err;
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(ReadFile(aside) == damaged) << "the damaged file is not kept as it was";
    EXPECT_NE(err.find(db.string()), std::string::npos) << err;
    EXPECT_NE(err.find(aside.string()), std::string::npos) << err;

    store.writeRecord(kRecord);  // the fresh file takes saves
    // A second SqliteStores reads the record while the first is still open, which shows the save
    // reached the file and not just the first object's memory.
    EXPECT_EQ(SqliteStores(dir.path().string()).open("battle1").all(), kRecord);
  }
}

TEST(DamagedStore, AGoodFileIsNotMovedAside) {
  TempDir dir;
  SavedDir(dir.path());
  // An added index and trigger change the schema but not the columns of entries, so the file must
  // still count as the game's own.
  RunSql(dir / "stores.db",
         "CREATE INDEX by_value ON entries(value);"
         "CREATE TRIGGER noop AFTER INSERT ON entries BEGIN SELECT 1; END;");
  EXPECT_EQ(SqliteStores(dir.path().string()).open("battle1").all(), kRecord);
  EXPECT_TRUE(AsideFile(dir.path()).empty());
}

TEST(DamagedStore, SoundFilesOfEveryMakingAreUsedAsTheyAre) {
  struct Case {
    const char* file;
    std::function<void(const fs::path& dir)> make;
    Record held;  // what "battle1" holds in it
  };
  const Case cases[] = {
      {"an empty file", [](const fs::path& dir) { WriteFile(dir / "stores.db", ""); }, {}},
      {"one of a first launch that saved nothing",
       [](const fs::path& dir) { SqliteStores(dir.string()).open("battle1").size(); },
       {}},
      {"one in rollback journal mode",
       [](const fs::path& dir) {
         RunSql(dir / "stores.db",
                "CREATE TABLE entries(store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT"
                " NULL, PRIMARY KEY(store, key)) WITHOUT ROWID;"
                "INSERT INTO entries VALUES ('battle1', 'Score', '140');");
       },
       {{"Score", 140}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    c.make(dir.path());
    testing::internal::CaptureStderr();
    {
      // The inner scope closes the stores before the capture ends, so a warning printed while
      // closing would fail the test too.
      SqliteStores stores(dir.path().string());
      EXPECT_FALSE(stores.trouble()) << *stores.trouble();
      EXPECT_EQ(stores.open("battle1").all(), c.held);
      // Writing a second store shows the file is writable, and the reopening below shows that
      // battle1 was not disturbed by it.
      stores.open("battle2").writeRecord({{"Score", 2}});
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(AsideFile(dir.path()).empty());
    SqliteStores reopened(dir.path().string());
    EXPECT_EQ(reopened.open("battle1").all(), c.held);
    EXPECT_EQ(reopened.open("battle2").all(), (Record{{"Score", 2}}));
  }
}

TEST(DamagedStore, AValueNestedDeeperThanAnyRecordReadsAsAbsent) {
  TempDir dir;
  SavedDir(dir.path());
  // 400,000 characters of brackets, enough to exhaust the stack of a parser that recurses without
  // a limit.
  const std::string deep = Nested(200000);
  // Exactly kJsonMaxDepth levels must still be readable, which pins the limit as inclusive. The
  // rows go in by SQL, past writeRecord.
  const std::string sql = "INSERT INTO entries VALUES ('battle1', 'GME_ARRAY', '" + deep +
                          "'), ('battle1', 'fine', '" + Nested(kJsonMaxDepth) + "')";
  RunSql(dir / "stores.db", sql.c_str());
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle1");
  EXPECT_FALSE(store.get("GME_ARRAY"));
  EXPECT_TRUE(store.get("fine"));
  Record all = store.all();
  EXPECT_FALSE(all.count("GME_ARRAY"));
  // Two rows from kRecord and the two inserted here: size() counts the unreadable row that all()
  // leaves out.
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
  // If the clear were only in the -wal file, the copy would still show battle2 with its Score.
  two.clear();
  // The files as a kill would leave them, less the -wal file.
  fs::copy_file(db, copied);
  // The original stores are still open here, so closing them cannot have been what brought the
  // data into the copied file.
  SqliteStores reopened(copy.path().string());
  EXPECT_EQ(reopened.open("battle1").all(), kRecord);
  EXPECT_EQ(reopened.open("battle2").size(), 0);
}

TEST(DamagedStore, ClosedStoresLeaveTheirLogEmptyAndTheFileHoldingEverything) {
  TempDir dir;
  const fs::path wal = dir.path() / "stores.db-wal";
  // Each launch in turn: the first makes the file and saves nothing, then saves, then only reads.
  const std::function<void(SqliteStores&)> launches[] = {
      [](SqliteStores& s) { EXPECT_EQ(s.open("battle1").size(), 0); },
      [](SqliteStores& s) {
        s.open("battle1").writeRecord(kRecord);
        s.open("battle2").writeRecord({{"Score", 2}});
        s.open("battle2").clear();
      },
      [](SqliteStores& s) { EXPECT_EQ(s.open("battle1").all(), kRecord); },
  };
  // The launches share one directory and depend on their order: the third reads what the second
  // saved.
  for (size_t n = 0; n < std::size(launches); ++n) {
    SCOPED_TRACE("launch " + std::to_string(n + 1));
    {
      // Closes the stores at the end of the scope, before the log and the file are examined.
      SqliteStores stores(dir.path().string());
      launches[n](stores);
    }
    // SQLite may delete the log on the last close or leave it at zero length; both mean that
    // nothing is left in it.
    EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);
    TempDir copy;
    fs::copy_file(dir.path() / "stores.db", copy.path() / "stores.db");
    // Opened from a copy, so this check cannot alter the files the next launch starts from.
    SqliteStores alone(copy.path().string());
    EXPECT_FALSE(alone.trouble());
    // Nothing is saved until the second launch, so only the first (n == 0) expects an empty
    // record.
    EXPECT_EQ(alone.open("battle1").all(), n == 0 ? Record{} : kRecord);
    EXPECT_EQ(alone.open("battle2").size(), 0);
  }
  EXPECT_TRUE(AsideFile(dir.path()).empty());
}

TEST(DamagedStore, TroubleThatIsNotDamageKeepsTheFileAndEveryRecordAndSaysProgressIsNotKept) {
  for (const Trouble& t : kTroubles) {
    SCOPED_TRACE(t.name);
    WithTrouble(t, [&](const fs::path& dir) {
      testing::internal::CaptureStderr();
      SqliteStores stores(dir.string());
      const std::string err = testing::internal::GetCapturedStderr();
      // An ASSERT, since the checks below describe stores in memory; on failure it leaves the
      // lambda, and the loop goes on to the next trouble.
      ASSERT_TRUE(stores.trouble()) << "the file was used";
      EXPECT_EQ(err.find("moved"), std::string::npos) << err;
      LocalStore& one = stores.open("battle1");
      // When the file can still be read, the stores in memory start from its record; otherwise
      // they start empty.
      EXPECT_EQ(one.all(), t.readable ? kRecord : Record{});
      one.writeRecord({{"Score", 1}});  // play goes on, the save kept in memory
      EXPECT_EQ(one.all(), (Record{{"Score", 1}}));
    });
  }
}

TEST(DamagedStore, ASaveAfterTheDataDirectoryIsDeletedFailsInsteadOfGoingNowhere) {
  TempDir top;
  const fs::path dir = DataDir(top.path());
  SqliteStores stores(dir.string());
  LocalStore& store = stores.open("battle1");
  store.writeRecord(kRecord);
  // On POSIX systems, files that are open outlive their names: writes through the old descriptors
  // could succeed and yet be lost, so the store has to notice the deletion itself.
  fs::remove_all(dir);
  EXPECT_THROW(store.writeRecord({{"Score", 1}}), std::runtime_error);
  EXPECT_THROW(store.clear(), std::runtime_error);
}

TEST(DamagedStore, AKeyHeldTwiceBySomeOtherTableIsSaidSo) {
  TempDir dir;
  // The columns have the expected names but no primary key, so SQLite accepts the same store and
  // key twice. The file is used, and the fault surfaces on reading.
  RunSql(dir / "stores.db",
         "CREATE TABLE entries(store TEXT, key TEXT, value TEXT);"
         "INSERT INTO entries VALUES ('battle1', 'Score', '1'), ('battle1', 'Score', '2');");
  SqliteStores stores(dir.path().string());
  try {
    stores.open("battle1").all();
    // Reached only if all() returned, silently picking one of the two values.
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
  // The same second-page damage as in the corrupt page case above.
  bytes.replace(4096, 4096, std::string(4096, '\x5a'));
  WriteFile(dir / "stores.db", bytes);
  testing::internal::CaptureStderr();
  SqliteStores stores(dir.path().string());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // "not an error" is SQLite's message for a result of OK; quoting it would mean the warning took
  // its text from a call that had not failed.
  EXPECT_EQ(err.find("not an error"), std::string::npos) << err;
  // Both paths count towards the 400 characters, so the quoted fault has to be short.
  EXPECT_LT(err.size(), 400u) << err;
}

}  // namespace
}  // namespace escape::test
