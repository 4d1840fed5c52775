#include "levels/levels.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/content_needs.h"
#include "engine/interpreter/interpreter.h"
#include "engine/level_engine.h"
#include "settings.h"

namespace escape {

namespace {

// The level file of level n read whole: its tables, and its scripts as the interpreter reads
// them.
struct LevelFile {
  LevelTables tables;
  LevelScripts scripts;
};

// Parses and checks the text of level n's file. Throws LevelDataError naming the file, also for
// a value of an unexpected type.
LevelFile parseLevel(int level, const std::string& text, const std::string& file) {
  try {
    Json data = LevelFile_parse(text, file);
    LevelFile out{LevelTables_load(data, file), {}};
    if (out.tables.level != level)
      throw LevelDataError(file + ": holds level " + std::to_string(out.tables.level) +
                           ", used for level " + std::to_string(level));
    out.scripts = LevelScripts_load(data.value("scripts", Json::object()), file);
    return out;
  } catch (const Json::exception& e) {  // a value of an unexpected type deep in the file
    throw LevelDataError(file + ": " + e.what());
  }
}

// Level n's file, parsed once for the process: every launch and relaunch starts its controller
// from the same tables, so the file is only read again, and parsed again when its text changed.
// A file that cannot be used is not kept, and throws at each use.
std::shared_ptr<const LevelFile> loadLevel(int level, const std::string& file) {
  struct Kept {
    std::string text;
    std::shared_ptr<const LevelFile> parsed;
  };
  static std::mutex guard;
  static std::map<std::pair<int, std::string>, Kept> kept;
  std::string text = LevelFile_text(file);
  std::lock_guard<std::mutex> lock(guard);
  Kept& k = kept[{level, file}];
  if (!k.parsed || k.text != text) {
    k.parsed.reset();
    k.parsed = std::make_shared<const LevelFile>(parseLevel(level, text, file));
    k.text = std::move(text);
  }
  return k.parsed;
}
}  // namespace

std::string Levels_file(int level, const std::map<int, std::string>& levelTables) {
  if (auto it = levelTables.find(level); it != levelTables.end()) return it->second;
  std::string n = std::to_string(level);
  std::filesystem::path file =
      std::filesystem::path(settings::kLevelsDir) / ("level" + n) / ("level" + n + ".json");
  return std::filesystem::is_regular_file(file) ? file.string() : "";
}

std::vector<RoomSettings> Levels_rooms(const std::map<int, std::string>& levelTables) {
  int last = 0;
  while (!Levels_file(last + 1, {}).empty()) ++last;
  if (!levelTables.empty()) last = std::max(last, levelTables.rbegin()->first);
  std::vector<RoomSettings> rooms;
  for (int n = 1; n <= last; ++n) {
    if (n <= static_cast<int>(std::size(settings::kRooms)))
      rooms.push_back({settings::kRooms[n - 1].walkthrough, settings::kRooms[n - 1].unlockFlag});
    else
      rooms.push_back({"", "LevelAdShow" + std::to_string(n)});
  }
  return rooms;
}

ControllerFactory Levels_factory(const std::map<int, std::string>& levelTables) {
  return [levelTables](int level, ClipPtr levelClip,
                       ShellPort& shell) -> std::unique_ptr<LevelController> {
    std::string file = Levels_file(level, levelTables);
    if (file.empty() || !levelClip) return nullptr;
    try {
      std::shared_ptr<const LevelFile> loaded = loadLevel(level, file);
      return std::make_unique<LevelEngine>(
          level, std::move(levelClip), shell, loaded->tables, [&](ScriptHost& host) {
            return ScriptRunner_create({loaded, &loaded->scripts}, host);
          });
    } catch (const LevelDataError& e) {
      shell.stage().fault("level " + std::to_string(level) + ": " + e.what());
      return nullptr;
    } catch (const Json::exception& e) {  // a value of an unexpected type met by the controller
      shell.stage().fault("level " + std::to_string(level) + ": " + file + ": " + e.what());
      return nullptr;
    }
  };
}

std::vector<ContentNeed> Levels_contentNeeds(const std::map<int, std::string>& levelTables) {
  std::vector<ContentNeed> needs;
  int rooms = static_cast<int>(Levels_rooms(levelTables).size());
  for (int n = 1; n <= rooms; ++n) {
    std::string file = Levels_file(n, levelTables);
    if (file.empty()) continue;
    std::shared_ptr<const LevelFile> loaded = loadLevel(n, file);
    std::string s = std::to_string(n);
    std::vector<ContentNeed> level = Engine_contentNeeds(
        loaded->tables, loaded->scripts, "StartGameMc@a5.MainGameMc" + s + "@a" + s);
    needs.insert(needs.end(), level.begin(), level.end());
  }
  return needs;
}

}  // namespace escape
