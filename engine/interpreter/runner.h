// The runner behind ScriptRunner: binding (binder.cpp), steps (verbs.cpp), the puzzle widgets
// (wheels.cpp, orders.cpp), level functions (functions.cpp) and fields (fields.cpp).
//
// Scripts reach their clips through the stored spot clips (`Z_<n>_CLIP`) and the close-up
// window at the moment they run, never through pointers captured at binding: a clip holds its
// scripts, so a script holding its clip would keep it alive for ever.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/interpreter/interpreter.h"
#include "engine/interpreter/script_data.h"

namespace escape {

class Runner final : public ScriptRunner {
 public:
  /// `scripts` may be shared by every launch of the level.
  Runner(std::shared_ptr<const LevelScripts> scripts, ScriptHost& host);

  void bindSpot(int n, const ClipPtr& clip) override;
  void bindCloseUp(int k) override;
  void reset() override;
  std::optional<Json> field(const std::string& name) const override;
  void setTrace(ScriptTrace trace) { trace_ = std::move(trace); }

 private:
  struct OrderState {
    int clicks = 0, right = 0;  // Z<n>_CLICK_COUNT, Z<n>_ORDER_COUNT
    ClipPtr clip;               // Z<n>_ORDER_CLIP
  };
  /// The turning part of a rotating order puzzle: where its turns end, and how many run.
  struct Turn {
    std::weak_ptr<Clip> part;
    double target = 0;
    int running = 0;
  };

  // binder.cpp
  void spotArrived(int n);
  void spotOpened(int n);
  void bindTable(const Table& table, const ClipPtr& clip);
  void bindSubClip(int n, const std::string& name);
  /// The clip a table drives, found now; null (with a warning) when the content lacks it.
  ClipPtr resolve(const Holder& h) const;
  /// `Z_<n>_CLIP`, null when not bound.
  ClipPtr spotClip(int n) const;
  /// A named child, or null with a warning naming the parent.
  static ClipPtr need(const ClipPtr& parent, const std::string& name);

  // verbs.cpp
  void run(const std::vector<Step>& steps, const Holder& h);
  /// One step; false when it ends the row (a guard that held).
  bool step(const Step& s, const Holder& h);
  bool holds(const Condition& c) const;
  void armClick(const Step& s, const Holder& h);
  void autoClose(double ms, int guardFlag, const Holder& h);
  void escape(int flag);
  void adSequence();
  void finalPage();
  /// A click listener that runs `fn` through the host's guard.
  PointerHandler clickAction(std::function<void()> fn);
  void trace(const std::string& name) const;

  // wheels.cpp, orders.cpp
  void armWheels(int n, const Holder& h);
  void wheelClicked(int n, const Holder& h, int k);
  void armOrder(int n, const Holder& h);
  void orderClicked(int n, const Holder& h, int k);
  void glowEnded(int n);
  /// Turns the rotating puzzle's part by `turn` degrees over 2 s.
  void turnPart(int n, const ClipPtr& part, double turn);
  /// Takes the hand cursor and the click action `key` off buttons c1..c<count> of the clip.
  static void disarmButtons(const ClipPtr& clip, int count, const std::string& key);
  /// After `ms`, the clip of `h` plays from "a3" (the solve segment), unless the player has
  /// left the puzzle by then: then only what the segment records is kept.
  void playSolve(const Holder& h, double ms);

  // outcomes.cpp
  /// What the clip of `h` records on its way from label `from` through its run rows to the rest
  /// state it is bound for: the flags it sets (an auto-close's guard among them) and the items
  /// it uses up, read from its table without running it.
  Outcome outcomeFrom(const Holder& h, const std::string& from) const;

  // functions.cpp
  void call(const std::string& name);

  std::shared_ptr<const LevelScripts> shared_;
  const LevelScripts& scripts_;
  ScriptHost& host_;
  std::map<int, ClipPtr> spots_;  // Z_<n>_CLIP
  std::map<int, OrderState> orders_;
  std::map<int, Turn> turns_;
  ScriptTrace trace_;
};

}  // namespace escape
