// Stored records: a store "battle1" holding any rows, one "KEY VALUE-TEXT" a line with the value
// as the stores file holds it, is read as room 1's record or counts as none, and continuing it
// plays into the saved scene without a fault.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/room.h"
#include "levels/levels.h"
#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"

using namespace escape;

namespace {

// Replaces the rows of "battle1" through a connection of its own, as another program or damage
// would leave them.
void writeRows(const std::string& db, std::string_view text) {
  sqlite3* c = nullptr;
  if (sqlite3_open(db.c_str(), &c) != SQLITE_OK) __builtin_trap();
  sqlite3_exec(c, "BEGIN; DELETE FROM entries WHERE store = 'battle1'", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(c, "INSERT OR REPLACE INTO entries VALUES ('battle1', ?1, ?2)", -1, &insert,
                     nullptr);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    sqlite3_bind_text(insert, 1, line.data(), static_cast<int>(space), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, line.data() + space + 1, static_cast<int>(line.size() - space - 1),
                      SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir dir;
  static const std::string level1 = Levels_file(1, {});
  { SqliteStores make(dir.path().string()); }  // the file and its table
  writeRows(dir / "stores.db", std::string_view(reinterpret_cast<const char*>(data), size));
  SqliteStores stores(dir.path().string());
  fuzz::Room room(stores);
  if (!room.open(1, level1)) __builtin_trap();  // room 1's own file always makes a controller
  room.play(100);
  room.tap("LOADBTN");  // continue, when there is a record to continue
  room.play(2000);
  room.tap("DownBtn");
  room.play(600);
  room.controller().SAVE_FUN();
  return 0;
}
