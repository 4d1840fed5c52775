/*
 * Replays a way edge by edge, comparing the app with the state the search recorded after each
 * step, so that text is returned only for a way that plays through to its end.
 */
#include "app/solve_write.h"

namespace escape::solve {

std::string Way_scenario(const Library& library, const run::RunOptions& run, const Room& room,
                         const Graph& g, const std::vector<int>& way, const std::string& title) {
  Driver d(library, run, room);
  d.newGame();
  d.settle();
  std::string text = "# " + title + "\n# room " + std::to_string(room.level) + ", a new game\n" +
                     d.takeTranscript();
  for (size_t k = 0; k < way.size(); ++k) {
    const Edge& e = g.edges[way[k]];
    // Each step starts from the record as the search did: left with Home and continued.
    d.homeContinue();
    if (!Action_play(d, e.action))
      throw Stuck{"step " + std::to_string(k + 1) + " cannot be played"};
    // The final page's state holds an empty record, so it is recognised by won(); any other state
    // must match by record key and not be won.
    bool there = e.to == Graph::kWon
                     ? d.won()
                     : !d.won() && Record_key(d.record()) == Record_key(g.states[e.to]);
    if (!there)
      throw Stuck{"step " + std::to_string(k + 1) + " does not lead where the search found"};
    text +=
        "# " + std::to_string(k + 1) + ". " + Action_describe(e.action) + "\n" + d.takeTranscript();
  }
  // An empty way takes the else branch and expects the new game's own record.
  if (!way.empty() && g.edges[way.back()].to == Graph::kWon) {
    text += "expect label level == \"FinalPage\"\n";
  } else {
    Record r = d.record();
    for (const char* key : {"HIT_ID_ARR", "OBJECTTAKE_ARR", "COMPLETE_ARR"})
      text += std::string("expect level.") + key + " == " + r.at(key).dump() + "\n";
  }
  return text;
}

}  // namespace escape::solve
