// The troubles of a stores file that are not damage, as a table that the store's tests and the
// tests of play share: each with how it is made and undone, and where the stores are opened.
#pragma once

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"
#include "tests/store/store_files.h"

namespace escape::test {

namespace fs = std::filesystem;
using Record = std::map<std::string, Json>;

inline const Record kRecord = {{"Score", 140}, {"HIT_ID_ARR", {"", 0, 1, 1, 0}}};

/// The stores file moved aside in `dir` (its -wal and -shm beside it are not counted), or none.
inline fs::path AsideFile(const fs::path& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("stores.db.damaged-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm"))
      return e.path();
  }
  return {};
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
inline fs::path DataDir(const fs::path& top) {
  return top / "data";
}

inline sqlite3* gOtherProgram = nullptr;  // the locking connection of the first case

inline const Trouble kTroubles[] = {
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
     [](const fs::path& dir) {
       fs::remove(dir / "stores.db-shm");
       mkfifo((dir / "stores.db-shm").c_str(), 0600);
     },
     [](const fs::path& dir) { fs::remove(dir / "stores.db-shm"); }},
    {"a directory for its -wal",
     [](const fs::path& dir) {
       fs::remove(dir / "stores.db-wal");
       fs::create_directory(dir / "stores.db-wal");
     },
     [](const fs::path& dir) { fs::remove(dir / "stores.db-wal"); }},
    {"a -wal of root's that only root can write",
     [](const fs::path& dir) {
       // The player's directory and file, root's -wal (when the suite runs as root).
       for (const fs::path& p : {dir.parent_path(), dir, dir / "stores.db"})
         if (geteuid() == 0) {
           ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0);
         }
       fs::remove(dir / "stores.db-shm");  // the -wal alone is in the way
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

inline const Record kRooms[] = {kRecord, {{"Score", 7}}, {{"TIMECNT", 12}}};

// Runs `body` where the trouble needs it: here, as an unprivileged user, or where no file can
// grow (the limit on file size fails every write past it, as a full disk does).
inline void RunFor(Trouble::Run run, const std::function<void()>& body) {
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

/// Makes a data directory with a record in each room's store, troubles it with `t`, runs
/// `opened` on it where the trouble needs it, undoes the trouble, and checks that no file was
/// moved aside or changed and that every room's record is still there.
inline void WithTrouble(const Trouble& t, const std::function<void(const fs::path& dir)>& opened) {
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
    RunFor(t.opened, [&] { opened(dir); });
    t.undo(dir);
    EXPECT_TRUE(AsideFile(dir).empty()) << "a file was moved aside";
    EXPECT_TRUE(ReadFile(dir / "stores.db") == before) << "the file was changed";
    SqliteStores after(dir.string());
    EXPECT_FALSE(after.trouble()) << *after.trouble();
    for (int room = 1; room <= 3; ++room)
      EXPECT_EQ(after.open("battle" + std::to_string(room)).all(), kRooms[room - 1]) << room;
  });
}

}  // namespace escape::test
