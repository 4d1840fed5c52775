/*
 * Turns an explored graph into the answer about a room and writes it as text or JSON. Answer_make
 * follows the graph's edges for the solution and the dead ends, then holds the flags, items and
 * spots of the room's tables against what the search met. Ways are kept as edge indexes, not as
 * copies of the actions, so Answer_print and Answer_json need the same graph the answer was made
 * from.
 */
#include "app/solve_answer.h"

#include <regex>
#include <set>

namespace escape::solve {

namespace {

// The hit flags the level file names: in its tables' targets and puzzles, and in the steps of
// its state tables ("flag 7", "flags 31, 34 and 28", "set 8", "guard 3", "hit 8").
void namedFlags(const Json& j, const std::string& key, std::set<int>& flags) {
  // Both patterns are compiled once, as the function calls itself for nested values. From "flags
  // 31, 34 and 28" this one captures "31, 34 and 28", and the next takes out the three numbers.
  static const std::regex step(
      R"(\b(?:flags?|set|guard|escape|hit)\s+(\d+(?:\s*(?:,|and)\s*\d+)*))");
  static const std::regex number(R"(\d+)");
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) namedFlags(v, k, flags);
  } else if (j.is_array()) {
    // Elements keep the key of their array, so bare integers count as flags only under the keys
    // that list flags, and the rest is searched deeper.
    for (const Json& v : j) {
      if (v.is_number_integer() && (key == "conditions" || key == "targets"))
        flags.insert(v.get<int>());
      else
        namedFlags(v, key, flags);
    }
  } else if (j.is_number_integer() &&
             (key == "hit" || key == "clue" || key == "result" || key == "usedUp")) {
    flags.insert(j.get<int>());
  } else if (j.is_string()) {
    const std::string& text = j.get_ref<const std::string&>();
    for (std::sregex_iterator m(text.begin(), text.end(), step), end; m != end; ++m) {
      // The copy needs a name, because the inner iterator points into it while the loop runs.
      std::string list = (*m)[1];
      for (std::sregex_iterator n(list.begin(), list.end(), number); n != end; ++n)
        flags.insert(std::stoi(n->str()));
    }
  }
}

// Entry i of a stored table ["", v1, v2, ...], or of a table of rows ["", ["", v], ...].
int entry(const Json& table, size_t i) {
  // Slot 0 is a placeholder, so i counts from 1. For i = 2, ["", 0, 1] and ["", ["", 0], ["", 1]]
  // both give 1; an index past the end or a value that is not a number gives 0.
  if (!table.is_array() || i >= table.size()) return 0;
  const Json& v = table[i];
  if (v.is_array()) return v.size() > 1 && v[1].is_number() ? v[1].get<int>() : 0;
  return v.is_number() ? v.get<int>() : 0;
}

std::string list(const std::vector<int>& v) {
  std::string s;
  for (int n : v) s += (s.empty() ? "" : ", ") + std::to_string(n);
  return s.empty() ? "none" : s;
}

}  // namespace

Answer Answer_make(const Graph& g, const Room& room, double seconds) {
  Answer a;
  a.room = room.level;
  a.states = static_cast<long>(g.states.size()) - 1;
  a.actions = g.actionsTried;
  a.seconds = seconds;
  a.complete = g.complete;
  std::vector<int> parents = Graph_parents(g);
  std::vector<bool> can = Graph_canWin(g);
  a.winnable = g.start >= 0 && can[g.start];
  if (a.winnable) a.solution = Graph_way(parents, g, Graph::kWon);
  // A search that stopped early leaves states without outgoing edges only because they were not
  // expanded. They would pass for dead ends, so these are read from a complete graph only.
  if (g.complete) {
    // The start has no parent edge, just like an unreached state, so it is let in by its number.
    for (size_t s = 1; s < g.states.size(); ++s)
      if (!can[s] && (parents[s] >= 0 || static_cast<int>(s) == g.start)) ++a.deadStates;
    // The ways in: edges from a state that can win to one that cannot, shortest first, one for
    // each action that leads in (the same step taken in other states is the same fault).
    std::vector<DeadEnd> ways;
    for (size_t e = 0; e < g.edges.size(); ++e) {
      const Edge& edge = g.edges[e];
      bool reached = parents[edge.from] >= 0 || edge.from == g.start;
      if (!can[edge.from] || can[edge.to] || !reached) continue;
      DeadEnd d;
      d.way = Graph_way(parents, g, edge.from);
      d.way.push_back(static_cast<int>(e));
      d.state = edge.to;
      ways.push_back(std::move(d));
    }
    // The sort must come before the filter below, which keeps the first way for each action text:
    // of two ways of 6 and 4 steps with the same last action, the one of 4 stays.
    std::stable_sort(ways.begin(), ways.end(), [](const DeadEnd& x, const DeadEnd& y) {
      return x.way.size() < y.way.size();
    });
    std::set<std::string> steps;
    for (DeadEnd& d : ways)
      if (steps.insert(Action_describe(g.edges[d.way.back()].action)).second)
        a.deadEnds.push_back(std::move(d));
  }
  std::set<int> flags;
  namedFlags(room.data, "", flags);
  for (int f : flags) {
    // A flag can be set and cleared again before the room rests; then no stored record shows it,
    // but flagsSeen does.
    bool set = g.flagsSeen.count(f) > 0;
    // State 0 stands for the final page and has an empty record, on which at() would throw.
    for (size_t s = 1; s < g.states.size() && !set; ++s)
      set = entry(g.states[s].at("HIT_ID_ARR"), f) == 1;
    if (!set && f >= 1 && f <= room.tables.hitCount) a.flagsNeverSet.push_back(f);
  }
  for (int i = 1; i <= room.tables.GME_TOTAL; ++i) {
    bool taken = false;
    for (size_t s = 1; s < g.states.size() && !taken; ++s)
      taken = entry(g.states[s].at("OBJECTTAKE_ARR"), i) == 1;
    if (!taken) a.itemsNeverTaken.push_back(i);
  }
  for (const SceneTable& sc : room.tables.scenes)
    for (int n = sc.first; n <= sc.last; ++n)
      if (!g.spotsOpened.count(n)) a.spotsNeverOpened.push_back(n);
  return a;
}

void Answer_print(const Answer& a, const Graph& g, std::ostream& out) {
  out << "room " << a.room << ": " << (a.winnable ? "winnable" : "not winnable");
  if (a.winnable) out << " in " << a.solution.size() << " actions";
  // The time is cut to one decimal, not rounded: 12.37 becomes 123 and prints as 12.3.
  out << "\nexplored: " << a.states << " states, " << a.actions << " actions tried, "
      << static_cast<long>(a.seconds * 10) / 10.0 << " s"
      << (a.complete ? ", every state of the reduced search (independent steps in one order)"
                     : " (not every state: stopped at the state limit)")
      << "\n";
  if (!a.complete) {
    out << "dead ends: unknown (the search did not finish)\n";
  } else {
    out << "dead ends: " << a.deadStates << " states, " << a.deadEnds.size() << " ways in\n";
    for (size_t k = 0; k < a.deadEnds.size(); ++k) {
      const DeadEnd& d = a.deadEnds[k];
      out << "  dead end " << k + 1 << ", after " << d.way.size() << " actions; the last:\n    "
          << Action_describe(g.edges[d.way.back()].action) << "\n";
    }
  }
  out << "content faults met: " << g.faults.size() << "\n";
  for (const auto& [fault, action] : g.faults)
    out << "  " << fault << "\n    met by: " << Action_describe(action) << "\n";
  out << "dead content: spots never opened: " << list(a.spotsNeverOpened)
      << "; items never taken: " << list(a.itemsNeverTaken)
      << "; flags never set: " << list(a.flagsNeverSet) << "\n";
  if (a.winnable) {
    out << "shortest solution:\n";
    for (size_t k = 0; k < a.solution.size(); ++k)
      out << "  " << k + 1 << ". " << Action_describe(g.edges[a.solution[k]].action) << "\n";
  }
}

Json Answer_json(const Answer& a, const Graph& g) {
  auto steps = [&](const std::vector<int>& way) {
    Json s = Json::array();
    for (int e : way) s.push_back(Action_describe(g.edges[e].action));
    return s;
  };
  Json dead = Json::array();
  for (const DeadEnd& d : a.deadEnds)
    dead.push_back({{"length", d.way.size()}, {"way", steps(d.way)}});
  Json j = {{"room", a.room},
            {"winnable", a.winnable},
            {"states", a.states},
            {"actions", a.actions},
            {"seconds", a.seconds},
            {"complete", a.complete},
            {"deadContent",
             {{"spotsNeverOpened", a.spotsNeverOpened},
              {"itemsNeverTaken", a.itemsNeverTaken},
              {"flagsNeverSet", a.flagsNeverSet}}}};
  // Null keeps "no solution" apart from length 0, which means the start is already the final page.
  j["solutionLength"] = a.winnable ? Json(a.solution.size()) : Json(nullptr);
  j["solution"] = steps(a.solution);
  // Null says unknown, where 0 would claim that there are no dead states.
  j["deadStates"] = a.complete ? Json(a.deadStates) : Json(nullptr);
  j["deadEnds"] = dead;
  Json faults = Json::array();
  for (const auto& [fault, action] : g.faults)
    faults.push_back({{"fault", fault}, {"metBy", Action_describe(action)}});
  j["faults"] = faults;
  return j;
}

}  // namespace escape::solve
