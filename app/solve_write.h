// Ways the solver found, as scenarios that `escape run` plays: the way is played again from a new
// game on a fresh app, and the lines played are the scenario, with an expectation at its end
// (the final page, or the record of the dead end).
#pragma once

#include <string>
#include <vector>

#include "app/solve_explore.h"

namespace escape::solve {

/// The scenario of the edges `way` of `g` from a new game; throws Stuck when a step of the way
/// does not lead where the search found it leads.
std::string Way_scenario(const Library& library, const run::RunOptions& run, const Room& room,
                         const Graph& g, const std::vector<int>& way, const std::string& title);

}  // namespace escape::solve
