// The levels (rooms): each is a level file (levels/level<n>/level<n>.json, format in
// engine/LEVEL_FORMAT.md) run by the room engine, with its content (assets/level<n>.json) and a
// row of the rooms' table (config/settings.h.in). The rooms played are 1, 2, ... up to the last
// that has a level file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/shell_port.h"
#include "platform/content_check.h"

namespace escape {

/// The controllers' factory: level n uses `levelTables[n]` when given, else its file under the
/// source tree when it exists, else has no controller (null). A level file that cannot be used
/// is a content fault of the stage (Stage::fault) and gives no controller.
ControllerFactory Levels_factory(const std::map<int, std::string>& levelTables);

/// The level file of level n: `levelTables[n]`, or the built-in one; "" when there is none.
std::string Levels_file(int level, const std::map<int, std::string>& levelTables);

/// The rooms played, room n at entry n - 1: up to the last room with a level file (built in or
/// given in `levelTables`), each with its row of the rooms' table; a room beyond the table opens
/// by `LevelAdShow<n>` and has no walkthrough.
std::vector<RoomSettings> Levels_rooms(const std::map<int, std::string>& levelTables);

/// Every clip, label and child that the engine and the tables of the levels that have a file
/// name in the content; throws LevelDataError when a level file cannot be used (its tables or
/// its scripts, as a controller would load them).
std::vector<ContentNeed> Levels_contentNeeds(const std::map<int, std::string>& levelTables);

}  // namespace escape
