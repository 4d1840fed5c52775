// What a step under way makes certain, read from the table of its clip: the flags and use-ups
// of the rows it plays through to the rest state it is bound for.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "engine/interpreter/runner.h"

namespace escape {
namespace {

void addOnce(std::vector<int>& to, int v) {
  if (std::find(to.begin(), to.end(), v) == to.end()) to.push_back(v);
}

}  // namespace

Outcome Runner::outcomeFrom(const Holder& h, const std::string& from) const {
  Outcome out;
  const Table* table = nullptr;
  if (h.kind == Holder::Kind::View) table = &scripts_.zooms.at(h.number).view;
  if (h.kind == Holder::Kind::CloseUp) table = &scripts_.closeUps.at(h.number);
  if (!table) return out;

  // A condition as it will stand: the flags already set and those the walk has recorded.
  auto holds = [&](const Condition& c) {
    if (c.kind == Condition::Kind::ItemTaken) return host_.itemTaken(c.numbers.at(0));
    for (int f : c.numbers)
      if (host_.hitFlag(f) != 1 && std::count(out.flags.begin(), out.flags.end(), f) == 0)
        return false;
    return true;
  };
  // The certain steps of a row; returns where the clip goes on when a step sends it elsewhere.
  // What a click would do is not certain and is left out.
  std::function<std::optional<std::string>(const std::vector<Step>&)> collect =
      [&](const std::vector<Step>& steps) -> std::optional<std::string> {
    std::optional<std::string> next;
    for (const Step& s : steps) {
      switch (s.verb) {
        case Verb::Set:
          addOnce(out.flags, s.numbers[0]);
          break;
        case Verb::AutoClose:
          if (host_.hitFlag(s.numbers[1]) == 0) {
            addOnce(out.flags, s.numbers[1]);
            out.closesView = true;
          }
          break;
        case Verb::UseUp:
          addOnce(out.usedUp, s.numbers[0]);
          break;
        case Verb::GoTo:
          if (!s.condition) {
            next = s.name;
          } else if (holds(*s.condition)) {
            return s.name;  // a guard that holds ends the row
          }
          break;
        case Verb::Play:
          next = s.name;
          break;
        case Verb::If:
          if (holds(*s.condition) == s.when)
            if (std::optional<std::string> inner = collect(s.then)) next = inner;
          break;
        default:
          break;
      }
    }
    return next;
  };

  std::set<std::string> seen;
  std::string label = from;
  while (seen.insert(label).second) {
    auto row = std::find_if(table->rows.begin(), table->rows.end(),
                            [&](const Row& r) { return r.label == label; });
    if (row == table->rows.end()) break;
    std::optional<std::string> next = collect(row->steps);
    if (next && *next != label) {
      label = *next;
      continue;
    }
    if (row->rest || row + 1 == table->rows.end()) break;
    label = (row + 1)->label;  // a run row plays on into the next label
  }
  return out;
}

}  // namespace escape
