// The state-table interpreter: runs the "scripts" section of a level file (FORMAT.md) on the
// level's clips through a ScriptHost. `ScriptRunner_create` (engine/script_host.h) builds it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/interpreter/script_data.h"
#include "engine/script_host.h"

namespace escape {

/// Builds the interpreter for scripts already read (LevelScripts_load), shared by every launch
/// of the level rather than copied for each.
std::unique_ptr<ScriptRunner> ScriptRunner_create(std::shared_ptr<const LevelScripts> scripts,
                                                  ScriptHost& host);

/// Receives the name of every script, click action, delay end and level function as it runs.
using ScriptTrace = std::function<void(const std::string& name)>;

/// Sets (or, with an empty trace, clears) the trace of a runner made by ScriptRunner_create.
void Interpreter_setTrace(ScriptRunner& runner, ScriptTrace trace);

}  // namespace escape
