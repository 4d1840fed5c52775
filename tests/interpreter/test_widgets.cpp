// The number-wheel set and the order puzzle with its three variants.
#include <cmath>
#include <functional>

#include "tests/interpreter/fixture.h"

namespace escape::test {
namespace {

class Widgets : public Room {
 protected:
  // Opens spot n and clicks `clickmc` into its puzzle row.
  void enterPuzzle(int n) {
    bind(n);
    open(n);
    click(view(n)->child("clickmc"));
    ASSERT_EQ(view(n)->currentLabel(), "a2");
  }
  ClipPtr button(int n, int k) { return view(n)->child("c" + std::to_string(k)); }
  // Clicks a wheel until it shows `frame`.
  void turnTo(int n, int k, int frame) {
    for (int i = 0; i < 20 && button(n, k)->currentFrame() != frame; ++i) click(button(n, k));
  }
  // Clicks order buttons in turn, each after the previous glow has ended.
  void press(int n, const std::vector<int>& order) {
    for (int k : order) {
      click(button(n, k));
      stage->advance(300);
    }
  }
  int field(const std::string& name) { return runner->field(name).value().get<int>(); }
};

TEST_F(Widgets, test_wheel_steps_through_its_values_and_never_rests_on_the_wrap_frame) {
  enterPuzzle(12);
  std::vector<int> seen;
  for (int i = 0; i < 20; ++i) {
    click(button(12, 1));
    seen.push_back(button(12, 1)->currentFrame());
  }
  std::vector<int> expected;
  for (int round = 0; round < 2; ++round)
    for (int f : {2, 3, 4, 5, 6, 7, 8, 9, 10, 1}) expected.push_back(f);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(button(12, 1)->value("num"), 1);
  EXPECT_EQ(button(12, 3)->value("num"), 3);
}

TEST_F(Widgets, test_wheels_refuse_the_answer_until_the_clue_flag_and_open_on_the_next_click) {
  enterPuzzle(12);
  turnTo(12, 1, 3);
  turnTo(12, 2, 4);
  turnTo(12, 3, 5);
  EXPECT_FALSE(host->locked);
  EXPECT_TRUE(armed(button(12, 1), "NUM_CHANGE_FUN_12"));

  host->setHitFlag(20);  // the clue alone changes nothing: the answer is compared on a click
  stage->advance(1000);
  EXPECT_EQ(view(12)->currentLabel(), "a2");
  EXPECT_FALSE(host->locked);

  for (int i = 0; i < 9; ++i) click(button(12, 1));  // round to 2: not yet
  EXPECT_FALSE(host->locked);
  click(button(12, 1));  // back on 3: all right
  EXPECT_TRUE(host->locked);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FALSE(button(12, k)->handCursor());
    EXPECT_FALSE(button(12, k)->hasListener(PointerKind::Click, "NUM_CHANGE_FUN_12"));
  }
  stage->advance(299);
  EXPECT_EQ(view(12)->currentLabel(), "a2");
  stage->advance(1);
  EXPECT_EQ(host->hitFlag(21), 1);
  EXPECT_EQ(host->down, nullptr);  // the solve segment ends the sub-view
  frames(1);
  EXPECT_EQ(view(12)->currentLabel(), "a4");
  EXPECT_FALSE(host->locked);
  EXPECT_EQ(host->offered, (std::vector<int>{14, 19}));
}

TEST_F(Widgets, test_wheel_solve_uses_up_its_item_before_the_segment) {
  host->setHitFlag(26);
  enterPuzzle(16);
  click(button(16, 1));  // wheel 2 already shows its answer
  EXPECT_TRUE(host->locked);
  EXPECT_EQ(host->log, std::vector<std::string>{"use up 20"});
  EXPECT_EQ(view(16)->currentLabel(), "a2");
  stage->advance(300);
  EXPECT_EQ(host->hitFlag(27), 1);
}

TEST_F(Widgets, test_order_glow_holds_the_lock_for_300_ms) {
  host->setHitFlag(7);
  enterPuzzle(17);
  ClipPtr c1 = button(17, 1);
  EXPECT_TRUE(armed(c1, "Z17_ORDER_CLICK"));
  click(c1);
  ASSERT_TRUE(c1->glow());
  Glow g = *c1->glow();
  EXPECT_EQ(g.color, (Color{0, 255, 0, 255}));
  EXPECT_EQ(g.blurX, 8);
  EXPECT_EQ(g.blurY, 8);
  EXPECT_EQ(g.strength, 5);
  EXPECT_TRUE(host->locked);
  EXPECT_EQ(runner->field("Z17_ORDER_CLIP"), Json(c1->path()));
  EXPECT_EQ(field("Z17_CLICK_COUNT"), 1);
  EXPECT_EQ(field("Z17_ORDER_COUNT"), 1);

  click(button(17, 2));  // input is locked: a finger reaches nothing
  EXPECT_EQ(field("Z17_CLICK_COUNT"), 1);
  stage->advance(299);
  EXPECT_TRUE(c1->glow());
  EXPECT_TRUE(host->locked);
  stage->advance(1);
  EXPECT_FALSE(c1->glow());
  EXPECT_FALSE(host->locked);
  EXPECT_TRUE(traced("checkfun1"));
}

TEST_F(Widgets, test_order_accepts_only_a_complete_right_sequence_with_the_clue_set) {
  struct Case {
    const char* what;
    bool clue;
    std::vector<int> clicks;
    bool solved;
  };
  const Case cases[] = {
      {"right order, clue flag 0", false, {1, 1, 2, 3, 3, 3}, false},
      {"wrong first click", true, {2, 1, 1, 2, 3, 3, 3}, false},
      {"one short", true, {1, 1, 2, 3, 3}, false},
      {"wrong last click", true, {1, 1, 2, 3, 3, 1}, false},
      {"right order", true, {1, 1, 2, 3, 3, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host->hits.clear();
    if (c.clue) host->setHitFlag(7);
    enterPuzzle(17);
    press(17, c.clicks);
    EXPECT_EQ(host->hitFlag(8), c.solved ? 1 : 0);
    EXPECT_EQ(field("Z17_CLICK_COUNT"), static_cast<int>(c.clicks.size()));
    host->DOWN_SET_FUN();  // no sub-view here: the down arrow closes the zoom view
    ASSERT_EQ(spot(17)->currentFrame(), 1);
  }
}

TEST_F(Widgets, test_order_after_a_wrong_click_solves_only_once_armed_again) {
  host->setHitFlag(7);
  enterPuzzle(17);
  press(17, {3});
  press(17, {1, 1, 2, 3, 3, 3, 1, 1, 2, 3, 3, 3});  // nothing can solve it now
  EXPECT_EQ(host->hitFlag(8), 0);
  EXPECT_EQ(view(17)->currentLabel(), "a2");

  host->DOWN_SET_FUN();
  open(17);
  click(view(17)->child("clickmc"));
  EXPECT_EQ(field("Z17_CLICK_COUNT"), 0);
  press(17, {1, 1, 2, 3});
  click(button(17, 3));
  stage->advance(300);
  click(button(17, 3));            // the sixth right click
  EXPECT_EQ(host->hitFlag(8), 1);  // recorded by the click itself
  EXPECT_FALSE(button(17, 1)->handCursor());
  EXPECT_FALSE(button(17, 1)->hasListener(PointerKind::Click, "Z17_ORDER_CLICK"));
  stage->advance(300);
  frames(1);
  EXPECT_EQ(view(17)->currentLabel(), "a4");
  EXPECT_FALSE(host->locked);
  EXPECT_EQ(host->offered, std::vector<int>{4});
}

TEST_F(Widgets, test_order_mark_variant_marks_buttons_without_lock_or_glow) {
  host->setHitFlag(46);
  enterPuzzle(36);
  click(button(36, 1));
  EXPECT_EQ(button(36, 1)->currentFrame(), 2);
  EXPECT_FALSE(button(36, 1)->glow());
  EXPECT_FALSE(host->locked);
  EXPECT_EQ(stage->clock().nextEventUs(), INT64_MAX);  // and no delay started
  click(button(36, 3));
  EXPECT_EQ(button(36, 1)->currentFrame(), 2);  // the mark stays
  EXPECT_EQ(host->log, std::vector<std::string>{});
  click(button(36, 2));
  EXPECT_EQ(host->hitFlag(53), 1);
  EXPECT_EQ(host->log, std::vector<std::string>{"use up 36"});
  EXPECT_TRUE(host->locked);
  stage->advance(300);
  frames(1);
  EXPECT_EQ(view(36)->currentLabel(), "a4");
}

TEST_F(Widgets, test_order_rotating_variant_turns_tree_and_its_turn_end_unlocks) {
  host->setHitFlag(37);
  enterPuzzle(27);
  ClipPtr tree = view(27)->child("Tree");
  click(button(27, 2));
  EXPECT_TRUE(host->locked);
  stage->advance(100);
  EXPECT_GT(tree->rotation(), 0);  // c2 turns by +360
  stage->advance(200);
  EXPECT_FALSE(host->locked);  // the glow's release
  EXPECT_TRUE(traced("checkFun"));
  host->DisabledFunc();
  stage->advance(1699);
  EXPECT_TRUE(host->locked);
  stage->advance(101);  // past the end of the 2 s turn
  EXPECT_FALSE(host->locked);
  EXPECT_NEAR(tree->rotation(), 0, 1e-9);

  click(button(27, 1));
  stage->advance(100);
  EXPECT_LT(tree->rotation(), 0);  // c1 turns by -360
  stage->advance(2000);
  click(button(27, 2));
  stage->advance(300);
  click(button(27, 1));             // the fourth right click
  EXPECT_EQ(host->hitFlag(47), 0);  // the segment records the result here
  stage->advance(699);
  EXPECT_EQ(view(27)->currentLabel(), "a2");
  stage->advance(1);
  EXPECT_EQ(host->hitFlag(47), 1);
  EXPECT_EQ(host->down, nullptr);
}

TEST_F(Widgets, test_a_solve_declares_what_its_segment_will_record) {
  struct Case {
    int spot, clue;
    std::function<void()> solve;
    std::vector<int> flags, usedUp;  // what the step under way has made certain
  };
  const Case cases[] = {
      {12, 20, [&] { turnTo(12, 1, 3), turnTo(12, 2, 4), turnTo(12, 3, 5); }, {21}, {}},
      // the wheels' own item is used up at the solve, the segment records the flag
      {16, 26, [&] { click(button(16, 1)); }, {27}, {}},
      // the glow order records its result at the solving click: nothing left to make certain
      {17,
       7,
       [&] {
         press(17, {1, 1, 2, 3, 3, 3});
       },
       {},
       {}},
      {27,
       37,
       [&] {
         press(27, {2, 1, 2, 1});
       },
       {47},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("spot " + std::to_string(c.spot));
    host->setHitFlag(c.clue);
    enterPuzzle(c.spot);
    host->declared.clear();
    c.solve();
    ASSERT_EQ(host->declared.size(), 1U);
    EXPECT_EQ(host->declared[0].flags, c.flags);
    EXPECT_EQ(host->declared[0].usedUp, c.usedUp);
    stage->advance(2000);
  }
}

TEST_F(Widgets, test_rotating_order_left_inside_its_delay_keeps_the_solve_and_plays_nothing) {
  host->setHitFlag(37);
  enterPuzzle(27);
  press(27, {2, 1, 2, 1});  // the glow's end frees the view 400 ms before the segment
  ASSERT_FALSE(host->locked);
  ASSERT_EQ(host->hitFlag(47), 0);
  host->DOWN_SET_FUN();  // the down arrow leaves the puzzle's sub-view
  EXPECT_EQ(host->hitFlag(47), 1);
  EXPECT_EQ(view(27)->currentLabel(), "a4");  // its entry row finds the solve recorded
  host->DOWN_SET_FUN();                       // and the view
  stage->advance(2000);
  // The segment was for a view that is gone: it neither plays nor looks its clip up.
  EXPECT_FALSE(traced("Z_27_CLIP_SUB_FUN_3"));
  EXPECT_FALSE(host->locked);
}

TEST_F(Widgets, test_rotating_tree_rests_on_a_whole_turn_however_quickly_it_is_tapped) {
  struct Tap {
    int button;
    double then;  // ms until the next tap; the glow holds input for 300
  };
  const std::vector<std::vector<Tap>> cases = {
      {{2, 2100}},
      {{2, 300}, {2, 300}, {2, 2100}},
      {{1, 400}, {2, 400}, {1, 400}, {1, 2100}},
      {{2, 1990}, {1, 2100}},  // just before the end of a turn
  };
  enterPuzzle(27);
  ClipPtr tree = view(27)->child("Tree");
  for (const std::vector<Tap>& taps : cases) {
    SCOPED_TRACE(std::to_string(taps.size()) + " taps");
    for (const Tap& t : taps) {
      click(button(27, t.button));
      stage->advance(t.then);
    }
    EXPECT_NEAR(tree->rotation(), 0, 1e-9);
  }
  // A tap during a turn turns on from the end of the running one: two turns the same way are
  // still under way when the first would have ended.
  click(button(27, 2));
  stage->advance(300);
  click(button(27, 2));
  stage->advance(1750);
  EXPECT_GT(std::abs(tree->rotation()), 1);
  stage->advance(600);
  EXPECT_NEAR(tree->rotation(), 0, 1e-9);
}

TEST_F(Widgets, test_puzzle_fields_answer_under_their_own_names) {
  EXPECT_EQ(runner->field("Z12_FIN_ARR"), Json::parse(R"(["", 3, 4, 5])"));
  EXPECT_EQ(runner->field("Z17_ORDER_ARR"), Json::parse(R"(["", 1, 1, 2, 3, 3, 3])"));
  EXPECT_EQ(runner->field("Z17_ORDER_COUNT"), Json(0));
  EXPECT_EQ(runner->field("Z17_ORDER_CLIP"), Json(nullptr));
  EXPECT_EQ(runner->field("Z_12_CLIP"), Json(nullptr));
  bind(12);
  EXPECT_EQ(runner->field("Z_12_CLIP"), Json("level.Clip1.m12"));
  EXPECT_FALSE(runner->field("Z13_FIN_ARR"));
  EXPECT_FALSE(runner->field("Score"));
}

TEST_F(Widgets, test_reset_returns_order_counters_and_clip_to_their_initial_values) {
  enterPuzzle(17);
  click(button(17, 2));
  ASSERT_EQ(field("Z17_CLICK_COUNT"), 1);
  runner->reset();
  EXPECT_EQ(field("Z17_CLICK_COUNT"), 0);
  EXPECT_EQ(runner->field("Z17_ORDER_CLIP"), Json(nullptr));
  stage->advance(300);  // the glow's end finds no button to clear
  EXPECT_FALSE(host->locked);
}

}  // namespace
}  // namespace escape::test
