// The solver's answer about a room, read off the explored graph: whether the final page can be
// reached and how soon, the dead ends (states from which it cannot) with the shortest way into
// each, and the content no state reached. Printed as plain lines or as JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/solve_explore.h"

namespace escape::solve {

/// A way into a dead end: a shortest way to a state that can still win, then one action that
/// leaves it for a state that cannot.
struct DeadEnd {
  std::vector<int> way;  // edges, the last one into the dead end
  int state = 0;
};

struct Answer {
  int room = 0;
  bool winnable = false;
  std::vector<int> solution;  // edges of a shortest way to the final page
  long states = 0, actions = 0;
  double seconds = 0;
  bool complete = true;
  long deadStates = 0;            // every state that cannot reach the final page
  std::vector<DeadEnd> deadEnds;  // the ways into them, one per action that leads in
  std::vector<int> spotsNeverOpened, itemsNeverTaken, flagsNeverSet;
};

/// Reads the answer off `g`; `room` names the flags the level file uses.
Answer Answer_make(const Graph& g, const Room& room, double seconds);

/// The answer as plain lines: the summary, each dead end with its way in, the dead content.
void Answer_print(const Answer& a, const Graph& g, std::ostream& out);
/// The answer as one JSON object.
Json Answer_json(const Answer& a, const Graph& g);

}  // namespace escape::solve
