// The state-table interpreter: runs the "scripts" section of a level file (FORMAT.md) on the
// level's clips through a ScriptHost. `ScriptRunner_create` (engine/script_host.h) builds it.
#pragma once

#include <functional>
#include <string>

#include "engine/script_host.h"

namespace escape {

/// Receives the name of every script, click action, delay end and level function as it runs.
using ScriptTrace = std::function<void(const std::string& name)>;

/// Sets (or, with an empty trace, clears) the trace of a runner made by ScriptRunner_create.
void Interpreter_setTrace(ScriptRunner& runner, ScriptTrace trace);

}  // namespace escape
