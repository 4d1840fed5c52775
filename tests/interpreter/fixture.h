// A tiny room for the interpreter: content with the clips the tables name, a fake level
// controller behind ScriptHost, and the scripts of a handful of spots taken from level 1 (and a
// few of the other rooms' patterns).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/interpreter/interpreter.h"
#include "engine/script_host.h"
#include "engine/steps_under_way.h"
#include "platform/stage.h"
#include "support/stage_faults.h"

namespace escape::test {

// The shell side of the interpreter's room: flags and the input lock on its root, the sequence
// clips of that root, and nothing of the platform.
class ScriptShell : public ShellPort {
 public:
  ScriptShell(Stage& stage, ClipPtr root) : stage_(stage), root_(std::move(root)) {}
  ShellFlags& flags() override { return flags_; }
  Stage& stage() override { return stage_; }
  Platform& platform() override { throw std::logic_error("the interpreter needs no platform"); }
  ClipPtr rootClip() override { return root_; }
  void playSound(const std::string&) override {}
  void Main_DisabledFunc() override { root_->setChildrenPointerEnabled(false); }
  void Main_EnabledFunc() override { root_->setChildrenPointerEnabled(true); }
  void HINT_CHECK_FUN() override {}
  void preloadInterstitialAd() override {}
  void destroyAd() override {}
  void banner_new() override {}
  void Level_next() override {}
  void releaseController(int) override {}
  ClipPtr ADSCLIP() override { return root_->child("nMc"); }
  ClipPtr ADS_SUBCLIP() override { return ADSCLIP() ? ADSCLIP()->child("ins") : nullptr; }

 private:
  Stage& stage_;
  ClipPtr root_;
  ShellFlags flags_;
};

// Flags in maps, engine operations recorded in `log`, the zoom view open/close of the scene
// engine reduced to what the scripts rely on.
class FakeHost : public ScriptHost {
 public:
  FakeHost(Stage& stage, ClipPtr level, ScriptShell& shell)
      : stage_(stage), level_(std::move(level)), shell_(shell) {}

  int hitFlag(int h) const override { return hits.count(h) ? hits.at(h) : 0; }
  void setHitFlag(int h) override { hits[h] = 1; }
  bool itemTaken(int item) const override { return taken.count(item) != 0; }
  int completeFlag(int n) const override { return complete.count(n) ? complete.at(n) : 0; }
  void setCompleteFlag(int n, int value) override {
    complete[n] = value;
    log.push_back("COMPLETE " + std::to_string(n) + "=" + std::to_string(value));
  }
  void showArrow(int frame, int column) override {
    log.push_back("arrow " + std::to_string(frame) + "," + std::to_string(column));
  }
  void DisabledFunc() override {
    locked = true;
    shell_.Main_DisabledFunc();
  }
  void EnabledFunc() override {
    locked = false;
    ++unlocks;
    shell_.Main_EnabledFunc();
  }
  // The pick-up rule: taken items are hidden, the others become pick-up clips.
  void SINGLE_OBJECT_PROC_FUN(const ClipPtr& holder, const std::vector<int>& items) override {
    for (int i : items) {
      ClipPtr c = holder->child("obj" + std::to_string(i) + "_0");
      ASSERT_TRUE(c) << "no obj" << i << "_0 in " << holder->path();
      if (itemTaken(i)) {
        c->setVisible(false);
      } else {
        c->setHandCursor(true);
        offered.push_back(i);
      }
    }
  }
  void OBJECT_SPLICE_FUN(int item) override { log.push_back("use up " + std::to_string(item)); }
  void showIcon(int item) override { log.push_back("show icon " + std::to_string(item)); }
  void DOWN_SET_FUN() override {
    log.push_back("DOWN_SET_FUN");
    if (down) {
      down->stopAt("a1");
      down = nullptr;
    } else if (open) {
      ClipPtr spot = std::move(open);
      open = nullptr;
      spot->stopAt(1);
    }
  }
  void BTN_VISIBLE_FUN() override { log.push_back("BTN_VISIBLE_FUN"); }
  void rearmScene() override { log.push_back("rearm"); }
  void REMOVE_LIST() override { log.push_back("REMOVE_LIST"); }
  void holdForEscape() override { log.push_back("hold for escape"); }
  ClipPtr DOWN_CLIP() const override { return down; }
  void setDOWN_CLIP(ClipPtr clip) override { down = std::move(clip); }
  ClipPtr levelClip() const override { return level_; }
  ClipPtr closeUpWindow() const override { return level_->child("IN_WIN_PAN"); }
  ShellPort& shell() override { return shell_; }
  void delay(double ms, std::function<void()> fn) override {
    stage_.clock().delay(ms, guard(std::move(fn)));
  }
  // As the level controller does: a step left is committed before anything else runs.
  void stepDelay(double ms, const ClipPtr& anchor, Outcome outcome,
                 std::function<void(const ClipPtr&)> end) override {
    declared.push_back(outcome);
    int id = steps.add(anchor, std::move(outcome));
    delay(ms, [this, id, weak = std::weak_ptr<Clip>(anchor), end = std::move(end)] {
      if (steps.finish(id)) end(weak.lock());
    });
  }
  void tween(const ClipPtr& clip, TweenProp prop, double to, double ms, Ease ease,
             std::function<void()> done) override {
    stage_.clock().tween(clip, prop, to, ms, ease, guard(std::move(done)));
  }
  std::function<void()> guard(std::function<void()> fn) override {
    return [this, alive = alive_, fn = std::move(fn)] {
      if (!*alive) return;
      settleLeft();
      fn();
    };
  }
  void settleLeft() {
    for (const Outcome& o : steps.takeLeft()) {
      for (int f : o.flags) setHitFlag(f);
      for (int i : o.usedUp) OBJECT_SPLICE_FUN(i);
    }
  }

  /// ZOOM_PRESS_FUN, reduced: the spot opens and its "a2" script builds the view.
  void openSpot(const ClipPtr& spot) {
    open = spot;
    spot->stopAt(2);
  }
  void release() { *alive_ = false; }

  std::map<int, int> hits, complete;
  std::set<int> taken;
  std::vector<std::string> log;
  std::vector<int> offered;
  StepsUnderWay steps;
  std::vector<Outcome> declared;  // every outcome a step under way declared
  bool locked = false;
  int unlocks = 0;
  ClipPtr down, open;

 private:
  Stage& stage_;
  ClipPtr level_;
  ScriptShell& shell_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The content: symbols whose labels a1..aN sit on frames 1..N, one frame each.
Json testContent();
/// The scripts section for the spots of the test room, read from room_scripts.json.
Json testScripts();

class Room : public ::testing::Test {
 protected:
  Room();
  ~Room() override;

  ClipPtr spot(int n) const { return scene->child("m" + std::to_string(n)); }
  ClipPtr view(int n) const { return spot(n)->child("m" + std::to_string(n) + "_1"); }
  ClipPtr sceneView(int n) const { return spot(n)->child("m" + std::to_string(n) + "_2"); }
  // Frame passes keep to the clock: one every 100 ms of virtual time.
  /// Z_<n>_FUN, then the frame pass that runs the freshly bound script of the shown frame.
  void bind(int n);
  /// The zoom view of spot n opens, and the view's entry row runs on the next pass.
  void open(int n);
  /// A tap as a finger makes it: nothing while input is locked.
  void click(const ClipPtr& c);
  /// A drop's effect on its target: the flag, the lock, the clip playing on (use rules).
  void drop(const ClipPtr& target, int flag);
  void frames(int count);
  bool armed(const ClipPtr& c, const std::string& key) const;
  bool traced(const std::string& name) const;
  /// The content faults met since the last take; any left untaken fails the test.
  std::vector<std::string> takeFaults() { return faults.take(*stage); }
  void TearDown() override { faults.expectNone(*stage); }

  Library lib;
  std::unique_ptr<Stage> stage;
  ClipPtr root, level, scene;
  std::unique_ptr<ScriptShell> shell;
  std::unique_ptr<FakeHost> host;
  std::unique_ptr<ScriptRunner> runner;
  std::vector<std::string> trace;
  FaultWatch faults;
};

}  // namespace escape::test
