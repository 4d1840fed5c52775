// The search over a room's states: breadth first from a new game (or a saved record), each state
// restored on the real app and every action of it tried there, with the pending events of each
// action cut short by closing the view, Home or a relaunch. States are the room's records
// (Record_key); the final page is one state of its own. Workers are forked processes, each
// with its own app, one batch of the frontier each.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/solve_action.h"

namespace escape::solve {

struct Edge {
  int from = 0;
  Action action;
  int to = 0;
};

/// The states and actions found, and what of the room's content any state reached.
struct Graph {
  static constexpr int kWon = 0;  // the state "on the final page"
  std::vector<Record> states;     // kWon holds an empty record
  std::vector<Edge> edges;
  int start = -1;
  long actionsTried = 0;
  bool complete = true;       // every reachable state was expanded
  std::set<int> spotsOpened;  // zoom spots whose view opened
  std::set<int> flagsSeen;    // hit flags seen set while an action played, also on its way
                              // to the final page
  std::map<std::string, Action> faults;  // content faults met, with an action that met them
};

struct ExploreOptions {
  int jobs = 1;
  long maxStates = 0;      // 0: no bound
  bool stopAtWin = false;  // stop after the layer that first reaches the final page
  /// Called after each layer with the states found so far.
  std::function<void(size_t states, double seconds)> progress;
};

/// Explores from a new game, or from `from` when it is not empty.
Graph Explore(const Library& library, const run::RunOptions& run, const Room& room,
              const Record& from, const ExploreOptions& options);

/// For each state the edge (an index into g.edges) by which a shortest way from the start comes
/// into it; -1 for the start and for states not reached.
std::vector<int> Graph_parents(const Graph& g);
/// The edges of that shortest way to `state`, in order.
std::vector<int> Graph_way(const std::vector<int>& parents, const Graph& g, int state);

/// Which states can still reach the final page.
std::vector<bool> Graph_canWin(const Graph& g);

}  // namespace escape::solve
