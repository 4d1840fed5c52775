// Playing a scenario's steps on a running session.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/run_script.h"
#include "app/run_session.h"

namespace escape::run {

/// Exit status of `escape run`.
enum Status { kPassed = 0, kFailed = 1, kUnreadable = 2 };

/// Plays `steps` in order; `print` writes to `out`. The first failure is one line on `err`,
/// "FILE:LINE: what was expected, what was found", and ends the play.
Status Scenario_play(Session& session, const std::vector<Step>& steps, const std::string& file,
                     std::ostream& out, std::ostream& err);

}  // namespace escape::run
