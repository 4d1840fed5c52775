/*
 * Keeps unfinished steps in the order they were added and compares each anchor's present label
 * with the one noted at the start. Both finish and takeLeft remove a step, so a delay that ends
 * after its step was taken as left gets false.
 */
#include "engine/steps_under_way.h"

#include <algorithm>

namespace escape {

int StepsUnderWay::add(const ClipPtr& anchor, Outcome outcome) {
  int id = next_++;
  steps_.push_back(
      {id, anchor != nullptr, anchor, anchor ? anchor->currentLabel() : "", std::move(outcome)});
  return id;
}

bool StepsUnderWay::finish(int id) {
  auto it = std::find_if(steps_.begin(), steps_.end(), [id](const Step& s) { return s.id == id; });
  if (it == steps_.end()) return false;
  steps_.erase(it);
  return true;
}

std::vector<Outcome> StepsUnderWay::takeLeft() {
  std::vector<Outcome> left;
  if (steps_.empty()) return left;  // the common case: every script and handler asks
  std::vector<Step> kept;
  for (Step& s : steps_) {
    // The weak pointer gives null for a destroyed clip, which counts as left; anchored tells that
    // apart from a step that never had one.
    ClipPtr a = s.anchor.lock();
    if (!s.anchored || (a && a->alive() && a->currentLabel() == s.label))
      kept.push_back(std::move(s));
    else
      left.push_back(std::move(s.outcome));
  }
  steps_ = std::move(kept);
  return left;
}

std::vector<Outcome> StepsUnderWay::outcomes() const {
  std::vector<Outcome> out;
  for (const Step& s : steps_) out.push_back(s.outcome);
  return out;
}

}  // namespace escape
