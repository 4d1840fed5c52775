// The timeline rules the shell, the engine and the levels rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clip.h"
#include "platform/stage.h"
#include "support/clip_probe.h"

namespace escape {
namespace {

// A root of 5 frames ("a1".."a5"); child `kid` lives on frames 2..3 and `always` on every frame;
// `kid` has 4 frames with labels and a grandchild on its frames 1..4.
const char* kContent = R"({
  "frameRate": 10, "root": "Root",
  "symbols": {
    "Root": {"frames": 5, "labels": {"a1": 1, "a2": 2, "a3": 3, "a4": 4, "a5": 5},
             "children": [
               {"name": "kid", "symbol": "Kid", "frames": [2, 3], "x": 100, "y": 100},
               {"name": "always", "symbol": "Box", "x": 300, "y": 300}
             ]},
    "Kid": {"frames": 4, "labels": {"s1": 1, "s3": 3},
            "draw": [{"shape": "rect", "x": 0, "y": 0, "w": 50, "h": 50, "fill": "#ff0000"}],
            "children": [{"name": "inner", "symbol": "Box", "x": 10, "y": 10}]},
    "Box": {"frames": 2, "draw": [{"shape": "rect", "x": 0, "y": 0, "w": 20, "h": 20, "fill": "#00ff00"}]},
    "Player": {"frames": 3, "autoplay": true}
  }
})";

class Timeline : public ::testing::Test {
 protected:
  Timeline() {
    Library_loadText(lib, kContent, "test.json");
    Library_validate(lib);
    stage = std::make_unique<Stage>(lib);
    root = stage->createRoot();
  }
  // Binds a recording script to each given frame of `c`.
  void record(const ClipPtr& c, std::vector<int> frames, const std::string& tag) {
    for (int f : frames)
      c->setFrameScript(f, [this, tag, f] { log.push_back(tag + std::to_string(f)); });
  }
  Library lib;
  std::unique_ptr<Stage> stage;
  ClipPtr root;
  std::vector<std::string> log;
};

TEST_F(Timeline, test_script_runs_every_time_its_frame_is_entered) {
  record(root, {2}, "r");
  root->stopAt(2);
  root->stopAt(1);
  root->stopAt("a2");
  root->playFrom(1);
  stage->framePass();  // playing: enters frame 2 again
  EXPECT_EQ(log, (std::vector<std::string>{"r2", "r2", "r2"}));
}

TEST_F(Timeline, test_goto_runs_the_target_script_before_returning) {
  bool ran = false;
  root->setFrameScript(3, [&] { ran = true; });
  root->stopAt("a3");
  EXPECT_TRUE(ran);
  // A go-to inside a script runs the next script at once, nested.
  root->setFrameScript(4, [&] {
    log.push_back("in4");
    root->stopAt(5);
    log.push_back("after5");
  });
  root->setFrameScript(5, [&] { log.push_back("in5"); });
  root->stopAt(4);
  EXPECT_EQ(log, (std::vector<std::string>{"in4", "in5", "after5"}));
}

TEST_F(Timeline, test_goto_to_the_shown_frame_runs_nothing_and_sets_play_state) {
  root->stopAt(2);
  record(root, {2}, "r");
  stage->framePass();  // the pending run of the fresh binding
  log.clear();
  root->stopAt(2);
  root->playFrom(2);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(root->isPlaying());
  root->stopAt(2);
  EXPECT_FALSE(root->isPlaying());
  EXPECT_TRUE(log.empty());
}

TEST_F(Timeline, test_binding_the_shown_frame_runs_once_on_the_next_pass) {
  record(root, {1}, "r");
  EXPECT_TRUE(log.empty());  // not at once
  record(root, {1}, "r");    // bound twice before the pass: still one run
  stage->framePass();
  stage->framePass();
  EXPECT_EQ(log, (std::vector<std::string>{"r1"}));
}

TEST_F(Timeline, test_binding_pending_is_dropped_when_the_clip_moves_on) {
  record(root, {1}, "r");
  root->stopAt(3);  // moved before the pass
  stage->framePass();
  EXPECT_TRUE(log.empty());
  // Moving away and back by a go-to runs the script on arrival, and only then.
  record(root, {3}, "s");
  root->stopAt(4);
  root->stopAt(3);
  stage->framePass();
  EXPECT_EQ(log, (std::vector<std::string>{"s3"}));
}

TEST_F(Timeline, test_a_pending_script_may_stop_a_clip_that_was_played_on) {
  // The curtain pattern: bound while on "a1", played from "a2" at once; the "a1" script must not
  // run afterwards and stop it.
  ClipPtr c = stage->instantiate("Kid");
  ClipProbe::addChild(*root, c);
  bool stopped = false;
  c->setFrameScript(1, [&] {
    stopped = true;
    c->stopAt(1);
  });
  c->playFrom(2);
  stage->framePass();
  EXPECT_FALSE(stopped);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_EQ(c->currentFrame(), 3);
}

TEST_F(Timeline, test_playing_clip_runs_every_entered_frame_and_loops) {
  record(root, {2, 3, 4, 5, 1}, "r");
  stage->framePass();  // the fresh binding of the shown frame 1 runs here
  log.clear();
  root->play();
  for (int i = 0; i < 5; ++i) stage->framePass();
  EXPECT_EQ(log, (std::vector<std::string>{"r2", "r3", "r4", "r5", "r1"}));
  // A script that stops the clip ends the segment.
  log.clear();
  root->setFrameScript(3, [&] { root->stop(); });
  root->playFrom(2);
  for (int i = 0; i < 4; ++i) stage->framePass();
  EXPECT_EQ(root->currentFrame(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"r2"}));
}

TEST_F(Timeline, test_new_clips_stand_on_frame_one_stopped_unless_autoplay) {
  ClipPtr still = stage->instantiate("Kid");
  ClipPtr player = stage->instantiate("Player");
  ClipProbe::addChild(*root, still);
  ClipProbe::addChild(*root, player);
  EXPECT_FALSE(still->isPlaying());
  EXPECT_TRUE(player->isPlaying());
  stage->framePass();
  EXPECT_EQ(still->currentFrame(), 1);
  EXPECT_EQ(player->currentFrame(), 2);
}

TEST_F(Timeline, test_span_child_is_created_anew_on_entering_its_span) {
  EXPECT_EQ(root->child("kid"), nullptr);
  root->stopAt(2);
  ClipPtr first = root->child("kid");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->currentFrame(), 1);
  EXPECT_EQ(first->x(), 100);
  // Within the span, what scripts set stays.
  first->stopAt(3);
  first->setX(42);
  first->setVisible(false);
  root->stopAt(3);
  EXPECT_EQ(root->child("kid"), first);
  EXPECT_EQ(first->currentFrame(), 3);
  EXPECT_EQ(first->x(), 42);
  // Leaving destroys it; coming back makes a new one at frame 1 from the content.
  root->stopAt(4);
  EXPECT_EQ(root->child("kid"), nullptr);
  EXPECT_FALSE(first->alive());
  root->stopAt(2);
  ClipPtr second = root->child("kid");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->currentFrame(), 1);
  EXPECT_EQ(second->x(), 100);
  EXPECT_TRUE(second->visible());
  EXPECT_NE(second->child("inner"), nullptr);
}

TEST_F(Timeline, test_children_exist_when_the_frame_script_runs) {
  ClipPtr seen;
  root->setFrameScript(2, [&] { seen = root->child("kid"); });
  root->stopAt(2);
  EXPECT_NE(seen, nullptr);
}

TEST_F(Timeline, test_destroyed_clip_runs_no_more_scripts) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid");
  int runs = 0;
  kid->setFrameScript(2, [&] { ++runs; });
  kid->setFrameScript(1, [&] { ++runs; });
  kid->play();
  root->stopAt(4);
  kid->stopAt(2);
  stage->framePass();
  EXPECT_EQ(runs, 0);
}

// The order of a pass is kept from pass to pass: it must follow restacking done between passes,
// skip clips destroyed during the pass by an earlier clip's script, and leave clips made during
// the pass for the next one.
TEST_F(Timeline, test_pass_order_follows_restacking_and_destruction_on_the_way) {
  root->stopAt(2);
  ClipPtr front = stage->instantiate("Player"), under = stage->instantiate("Player");
  ClipProbe::addChild(*root, front);
  ClipProbe::addChild(*root->child("kid"), under);  // goes with kid when root leaves 2..3
  record(front, {1, 2, 3}, "front");
  record(under, {1, 2, 3}, "under");
  // The bindings to the shown frame 1 run first, in binding order; then the playheads, where
  // kid (and `under`) stand below `front`.
  stage->framePass();
  EXPECT_EQ(log, (std::vector<std::string>{"front1", "under1", "under2", "front2"}));
  log.clear();
  root->setChildIndex(*front, 0);
  stage->framePass();
  EXPECT_EQ(log, (std::vector<std::string>{"front3", "under3"}));
  log.clear();
  ClipPtr late;
  front->setFrameScript(1, [&] {
    log.push_back("front1");
    root->stopAt(4);  // kid and `under` go
    late = stage->instantiate("Player");
    record(late, {1, 2, 3}, "late");
    ClipProbe::addChild(*root, late);
  });
  stage->framePass();
  EXPECT_EQ(log, (std::vector<std::string>{"front1"}));
  EXPECT_FALSE(under->alive());
  log.clear();
  stage->framePass();  // the clip made on the way plays from this pass on
  EXPECT_EQ(log, (std::vector<std::string>{"late1", "front2", "late2"}));
}

// Whether a clip plays is read when the pass reaches it: a clip further on in the order that an
// earlier script sets playing advances on that pass, one it stops does not, and a per-frame
// callback set on the way runs on that pass. Rest follows play state without the tree changing.
TEST_F(Timeline, test_a_pass_meets_play_state_changed_on_the_way) {
  ClipPtr first = stage->instantiate("Player"), second = stage->instantiate("Player"),
          third = stage->instantiate("Player");
  for (const ClipPtr& c : {first, second, third}) ClipProbe::addChild(*root, c);
  second->stop();
  record(second, {2}, "second");
  record(third, {2}, "third");
  first->setFrameScript(2, [&] {
    log.push_back("first2");
    second->play();
    third->stop();
    third->onEnterFrame("seen", [&] { log.push_back("third enters"); });
  });
  stage->framePass();
  EXPECT_EQ(log, (std::vector<std::string>{"first2", "second2", "third enters"}));
  first->stop();
  second->stop();
  EXPECT_FALSE(stage->atRest());  // the per-frame callback
  third->offEnterFrame("seen");
  EXPECT_TRUE(stage->atRest());
  second->play();
  EXPECT_FALSE(stage->atRest());
}

// A path is found as the tree stands at each look-up, also after a look-up of the same path.
TEST_F(Timeline, test_find_follows_the_tree_as_it_changes) {
  EXPECT_EQ(stage->find("kid.inner"), nullptr);  // kid lives on frames 2..3
  root->stopAt(2);
  ClipPtr kid = stage->find("kid");
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(stage->find("kid.inner"), kid->child("inner"));
  root->stopAt(4);
  EXPECT_EQ(stage->find("kid"), nullptr);
  EXPECT_EQ(stage->find("kid.inner"), nullptr);
  root->stopAt(3);  // entering the span again makes kid anew
  ClipPtr again = stage->find("kid");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, kid);
  EXPECT_EQ(again, root->child("kid"));
  EXPECT_EQ(stage->find("kid.inner"), again->child("inner"));
}

// A stage at rest lets frame passes go by without running them; what follows must be what
// running every one of them gives. The same story is played on a stage kept busy by a per-frame
// callback, which never rests.
TEST_F(Timeline, test_passes_skipped_at_rest_change_nothing) {
  auto story = [&](Stage& s, bool busy) {
    std::vector<std::string> seen;
    ClipPtr top = s.createRoot();
    Clip* r = top.get();  // scripts on the clip hold no share of it
    if (busy) r->onEnterFrame("busy", [] {});
    auto note = [&seen, &s, r](const std::string& what) {
      seen.push_back(what + "@" + std::to_string(s.clock().nowUs()) + "#" +
                     std::to_string(s.framesPassed()) + "f" + std::to_string(r->currentFrame()));
    };
    for (int f = 1; f <= 5; ++f) r->setFrameScript(f, [note, f] { note("a" + std::to_string(f)); });
    r->setFrameScript(4, [note, r] {
      note("a4 stops");
      r->stop();
    });
    s.clock().delay(1234, [note, r] {
      note("play");
      r->playFrom(2);
    });
    s.clock().delay(2000, [note, r] {
      note("bind shown frame");
      r->setFrameScript(r->currentFrame(), [note] { note("pending"); });
    });
    TimerId t = s.clock().startTimer(700, [note] { note("tick"); });
    s.clock().delay(3050, [&s, t, note, top] {
      s.clock().stopTimer(t);
      note("tween");
      s.clock().tween(top, TweenProp::X, 100, 250, Ease::Default, [note] { note("tweened"); });
    });
    s.advance(1000);
    s.advance(5000);
    note("end");
    return seen;
  };
  Stage resting(lib), busy(lib);
  std::vector<std::string> rested = story(resting, false);
  EXPECT_EQ(rested, story(busy, true));
  EXPECT_EQ(resting.framesPassed(), 60u);
  EXPECT_TRUE(resting.atRest());
  EXPECT_FALSE(busy.atRest());
  EXPECT_EQ(resting.nextDueUs(), INT64_MAX);  // nothing is scheduled: nothing to wake for
}

// Every change of what the stage shows moves its generation; what changes nothing leaves it.
TEST_F(Timeline, test_generation_moves_with_what_the_stage_shows) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid");
  struct Case {
    const char* what;
    std::function<void()> change;
    bool shows;
  };
  const Case cases[] = {
      {"moved", [&] { kid->setX(kid->x() + 1); }, true},
      {"moved to where it stands", [&] { kid->setPosition(kid->x(), kid->y()); }, false},
      {"turned", [&] { kid->setRotation(30); }, true},
      {"turned a full turn more", [&] { kid->setRotation(390); }, false},
      {"hidden", [&] { kid->setVisible(false); }, true},
      {"hidden again", [&] { kid->setVisible(false); }, false},
      {"glowing", [&] { kid->setGlow(Glow{}); }, true},
      {"glowing alike", [&] { kid->setGlow(Glow{}); }, false},
      {"text written", [&] { kid->setText("hello"); }, true},
      {"same text", [&] { kid->setText("hello"); }, false},
      {"frame entered", [&] { kid->stopAt(3); }, true},
      {"go-to the shown frame", [&] { kid->stopAt(3); }, false},
      {"restacked", [&] { root->setChildIndex(*kid, 1); }, true},
      {"children made and destroyed", [&] { root->stopAt(4); }, true},
      {"a value stored", [&] { root->setValue("num", 3); }, false},
      {"input switched", [&] { root->setPointerEnabled(false); }, false},
      {"a pass at rest", [&] { stage->framePass(); }, false},
      {"notice shown", [&] { stage->showNotice("line", "detail"); }, true},
      {"notice cleared", [&] { stage->clearNotice(); }, true},
      {"no notice cleared", [&] { stage->clearNotice(); }, false},
  };
  for (const Case& c : cases) {
    uint64_t before = stage->generation();
    c.change();
    EXPECT_EQ(stage->generation() != before, c.shows) << c.what;
  }
}

TEST_F(Timeline, test_labels_current_and_nearest_before) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid");
  EXPECT_EQ(kid->currentLabel(), "s1");
  kid->stopAt(2);
  EXPECT_EQ(kid->currentLabel(), "s1");  // frame 2 has no label: the nearest before
  kid->stopAt(4);
  EXPECT_EQ(kid->currentLabel(), "s3");
  EXPECT_EQ(kid->frameOf("s3"), 3);
  EXPECT_EQ(kid->frameOf("nope"), 0);
  kid->nextFrame();  // at the last frame: stays
  EXPECT_EQ(kid->currentFrame(), 4);
  kid->stopAt(1);
  kid->nextFrame();
  EXPECT_EQ(kid->currentFrame(), 2);
  EXPECT_FALSE(kid->isPlaying());
}

TEST_F(Timeline, test_stacking_order) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid"), always = root->child("always");
  EXPECT_EQ(root->childIndex(*kid), 0);
  EXPECT_EQ(root->childIndex(*always), 1);
  root->setChildIndex(*kid, root->numChildren() - 1);  // bring to front
  EXPECT_EQ(root->childIndex(*kid), 1);
  root->setChildIndex(*kid, 0);  // put back
  EXPECT_EQ(root->childAt(0), kid);
}

TEST_F(Timeline, test_handler_registered_twice_counts_once) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid");
  int clicks = 0;
  kid->on(PointerKind::Click, "k", [&](const PointerEvent&) { ++clicks; });
  kid->on(PointerKind::Click, "k", [&](const PointerEvent&) { ++clicks; });
  stage->pointerDown(125, 125);
  stage->pointerUp(125, 125);
  EXPECT_EQ(clicks, 1);
  kid->off(PointerKind::Click, "k");
  stage->pointerDown(125, 125);
  stage->pointerUp(125, 125);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Timeline, test_events_bubble_from_the_deepest_clip) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid");
  ClipPtr inner = kid->child("inner");
  std::vector<std::string> seen;
  auto rec = [&](std::string who) {
    return [&seen, who](const PointerEvent& e) { seen.push_back(who + ":" + e.target->name()); };
  };
  inner->on(PointerKind::Press, "t", rec("inner"));
  kid->on(PointerKind::Press, "t", rec("kid"));
  root->on(PointerKind::Press, "t", rec("root"));
  stage->pointerDown(115, 115);  // on inner (kid at 100 + inner at 10)
  EXPECT_EQ(seen, (std::vector<std::string>{"inner:inner", "kid:inner", "root:inner"}));
  seen.clear();
  stage->pointerDown(145, 145);  // on kid's own drawing, outside inner
  EXPECT_EQ(seen, (std::vector<std::string>{"kid:kid", "root:kid"}));
}

TEST_F(Timeline, test_click_needs_press_and_release_on_the_same_clip) {
  root->stopAt(2);
  int clicks = 0;
  root->child("kid")->on(PointerKind::Click, "c", [&](const PointerEvent&) { ++clicks; });
  stage->pointerDown(125, 125);
  stage->pointerUp(310, 310);  // released on `always`
  stage->pointerDown(310, 310);
  stage->pointerUp(125, 125);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Timeline, test_input_switches_for_a_clip_and_its_subtree) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid");
  EXPECT_EQ(stage->hitTarget(115, 115), kid->child("inner").get());
  kid->setChildrenPointerEnabled(false);  // descendants hand their events to kid
  EXPECT_EQ(stage->hitTarget(115, 115), kid.get());
  kid->setChildrenPointerEnabled(true);
  kid->child("inner")->setPointerEnabled(false);  // inner alone: its parent takes it
  EXPECT_EQ(stage->hitTarget(115, 115), kid.get());
  // The input lock: one switch over the root reaches everything below.
  root->setPointerEnabled(false);
  root->setChildrenPointerEnabled(false);
  EXPECT_EQ(stage->hitTarget(115, 115), nullptr);
  EXPECT_EQ(stage->hitTarget(310, 310), nullptr);
  root->setPointerEnabled(true);
  root->setChildrenPointerEnabled(true);
  EXPECT_EQ(stage->hitTarget(310, 310), root->child("always").get());
}

TEST_F(Timeline, test_hidden_clips_take_no_input_and_hand_cursor_follows_target) {
  root->stopAt(2);
  ClipPtr always = root->child("always");
  always->setHandCursor(true);
  EXPECT_TRUE(stage->handCursorAt(310, 310));
  always->setVisible(false);
  EXPECT_EQ(stage->hitTarget(310, 310), nullptr);
  EXPECT_FALSE(stage->handCursorAt(310, 310));
}

TEST_F(Timeline, test_bounding_box_overlap_follows_position_and_rotation) {
  root->stopAt(2);
  ClipPtr kid = root->child("kid"), always = root->child("always");
  Rect b = kid->stageBounds();
  EXPECT_DOUBLE_EQ(b.x, 100);
  EXPECT_DOUBLE_EQ(b.w, 50);
  EXPECT_FALSE(kid->overlaps(*always));
  always->setPosition(140, 140);
  EXPECT_TRUE(kid->overlaps(*always));
  always->setPosition(155, 100);  // just right of kid
  EXPECT_FALSE(kid->overlaps(*always));
  always->setRotation(90);  // swings left over kid
  EXPECT_TRUE(kid->overlaps(*always));
}

TEST_F(Timeline, test_text_fields_and_values) {
  Library l2;
  Library_loadText(l2, R"({"root": "R", "symbols": {"R": {"children": [
      {"name": "Scoretxt", "text": {"w": 80, "h": 20, "value": "0"}, "x": 5, "y": 6}]}}})",
                   "t.json");
  Stage s(l2);
  ClipPtr r = s.createRoot();
  ClipPtr t = r->child("Scoretxt");
  ASSERT_TRUE(t && t->isTextField());
  EXPECT_EQ(t->text(), "0");
  t->setText("14");
  EXPECT_EQ(t->text(), "14");
  t->setValue("num", 3);
  EXPECT_EQ(t->value("num"), 3);
  EXPECT_EQ(t->value("missing", -1), -1);
}

TEST_F(Timeline, test_find_by_path) {
  root->stopAt(2);
  EXPECT_EQ(stage->find("kid.inner"), root->child("kid")->child("inner"));
  EXPECT_EQ(stage->find("root"), root);
  EXPECT_EQ(stage->find("kid.nope"), nullptr);
  EXPECT_EQ(stage->find("kid.inner")->path(), "kid.inner");
}

TEST_F(Timeline, test_clip_box_cuts_input_to_the_window) {
  Library l2;
  Library_loadText(l2, R"({"root": "R", "symbols": {
    "R": {"children": [{"name": "pan", "symbol": "Pan", "x": 100, "y": 100}]},
    "Pan": {"clip": [0, 0, 50, 50], "children": [
      {"name": "in", "symbol": "Icon", "x": 10, "y": 10}, {"name": "out", "symbol": "Icon", "x": 10, "y": 80}]},
    "Icon": {"draw": [{"shape": "rect", "w": 20, "h": 20, "fill": "#ffffff"}]}}})",
                   "t.json");
  Stage s(l2);
  ClipPtr r = s.createRoot();
  EXPECT_EQ(s.hitTarget(115, 115), r->find("pan.in").get());
  EXPECT_EQ(s.hitTarget(115, 185), nullptr);  // drawn below the window: cut away
  // What shows of each: the whole of the one inside, nothing of the one below the window.
  Rect in = r->find("pan.in")->shownStageBounds();
  EXPECT_DOUBLE_EQ(in.x, 110);
  EXPECT_DOUBLE_EQ(in.w, 20);
  EXPECT_TRUE(r->find("pan.out")->shownStageBounds().empty());
  r->child("pan")->setX(790);  // half off the stage's right edge
  EXPECT_DOUBLE_EQ(r->find("pan.in")->shownStageBounds().w, 0);
}

TEST_F(Timeline, test_decoration_that_takes_no_pointer_lets_taps_through) {
  Library l2;
  Library_loadText(l2, R"({"root": "R", "symbols": {
    "R": {"children": [{"name": "button", "symbol": "Icon"}, {"name": "veil", "symbol": "Veil"}]},
    "Veil": {"pointer": false, "draw": [{"shape": "rect", "w": 800, "h": 480, "fill": "#000000"}]},
    "Icon": {"draw": [{"shape": "rect", "w": 20, "h": 20, "fill": "#ffffff"}]}}})",
                   "t.json");
  Stage s(l2);
  ClipPtr r = s.createRoot();
  EXPECT_EQ(s.hitTarget(10, 10), r->child("button").get());  // the veil lies on top
  EXPECT_EQ(s.hitTarget(100, 100), nullptr);
}

}  // namespace
}  // namespace escape
