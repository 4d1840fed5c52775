// Steps under way: solved steps whose closing delay has not yet ended, each with the clip that
// shows it (its anchor, standing on a label) and what it has made certain (its outcome). The
// level controller commits an outcome as soon as the player has left its step, and writes the
// outcomes still under way into every record, so no progress waits on a player who waits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/script_host.h"

namespace escape {

class StepsUnderWay {
 public:
  /// Registers a step shown by `anchor` on the label it shows now; returns the step's id.
  int add(const ClipPtr& anchor, Outcome outcome);
  /// Ends step `id`: true when it was still under way, its anchor where it was.
  bool finish(int id);
  /// Ends the steps whose anchors have left their label or the display tree, and returns their
  /// outcomes, oldest first. A step without an anchor never counts as left.
  std::vector<Outcome> takeLeft();
  /// The outcomes of the steps under way, oldest first.
  std::vector<Outcome> outcomes() const;
  bool empty() const { return steps_.empty(); }

 private:
  struct Step {
    int id;
    bool anchored;
    std::weak_ptr<Clip> anchor;
    std::string label;
    Outcome outcome;
  };
  std::vector<Step> steps_;
  int next_ = 1;
};

}  // namespace escape
