// What the room engine and a level's tables need of the content, for `escape check`.
#pragma once

#include <string>
#include <vector>

#include "engine/interpreter/script_data.h"
#include "engine/level_tables.h"
#include "platform/content_check.h"

namespace escape {

/// Every clip, label and child that the engine, `tables` and the state tables of `scripts` name
/// under the level clip at `levelPath` (a content-check path such as
/// "StartGameMc@a5.MainGameMc1@a1"), each need named after the row or module that looks it up.
std::vector<ContentNeed> Engine_contentNeeds(const LevelTables& tables, const LevelScripts& scripts,
                                             const std::string& levelPath);

/// Whether the engine or a level's scripts take pointer input on clips of this instance name: a
/// tap, a press or a drop onto it (the inventory's slots count: they receive the icons).
bool Engine_isControl(const std::string& name);

}  // namespace escape
