// Level files: any bytes are refused with a message, or make a controller that plays into the
// room (new game, a few seconds of play, a tap on each arrow, a save) without a fault.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/room.h"
#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"

using namespace escape;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir dir;
  static SqliteStores stores(dir.path().string());
  const std::string file = dir / "level.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The level the file says it is, so that each room plays on its own level clip.
  std::string text(reinterpret_cast<const char*>(data), size);
  int level = 1;
  for (int n : {2, 3})
    if (text.find("\"level\": " + std::to_string(n)) != std::string::npos) level = n;
  fuzz::Room room(stores);
  if (!room.open(level, file)) return 0;
  room.play(100);
  room.tap("Play_level");
  room.play(3000);
  for (const char* arrow : {"RightBtn", "LeftBtn", "UpBtn", "DownBtn"}) {
    room.tap(arrow);
    room.play(600);
  }
  room.controller().SAVE_FUN();
  return 0;
}
