// Progress chains: clips rebuilt from the flags, clicks, drops, sub-views, self-closing views,
// sub-clips, close-ups and the escape sequence.
#include <algorithm>

#include "tests/interpreter/fixture.h"

namespace escape::test {
namespace {

TEST_F(Room, test_rebuilt_clip_lands_on_the_furthest_state_its_flags_record) {
  struct Case {
    std::vector<int> flags;
    const char* sceneView;
    const char* view;
    std::vector<std::string> rows;  // the view rows that ran, in order
  };
  const Case cases[] = {
      {{}, "a1", "a1", {"Z_11_CLIP_SUB_FUN_1"}},
      {{30}, "a2", "a3", {"Z_11_CLIP_SUB_FUN_1", "Z_11_CLIP_SUB_FUN_3"}},
      {{30, 31}, "a3", "a5", {"Z_11_CLIP_SUB_FUN_1", "Z_11_CLIP_SUB_FUN_3", "Z_11_CLIP_SUB_FUN_5"}},
      {{30, 31, 32, 33},
       "a5",
       "a9",
       {"Z_11_CLIP_SUB_FUN_1", "Z_11_CLIP_SUB_FUN_3", "Z_11_CLIP_SUB_FUN_5", "Z_11_CLIP_SUB_FUN_7",
        "Z_11_CLIP_SUB_FUN_9"}},
      // A later flag alone does not skip the step before it.
      {{31}, "a3", "a1", {"Z_11_CLIP_SUB_FUN_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.flags));
    host->hits.clear();
    for (int f : c.flags) host->setHitFlag(f);
    bind(11);
    EXPECT_EQ(sceneView(11)->currentLabel(), c.sceneView);
    trace.clear();
    open(11);
    EXPECT_EQ(view(11)->currentLabel(), c.view);
    EXPECT_FALSE(view(11)->isPlaying());
    // A guard that held leaves the rest of its row undone: clickmc is armed only on "a1".
    EXPECT_EQ(armed(view(11)->child("clickmc"), "Z_11_CLIP_CLICK"), std::string(c.view) == "a1");
    std::vector<std::string> rows;
    for (const std::string& t : trace)
      if (t.rfind("Z_11_CLIP_SUB_FUN_", 0) == 0) rows.push_back(t);
    EXPECT_EQ(rows, c.rows);
    host->DOWN_SET_FUN();
  }
}

TEST_F(Room, test_guards_on_several_flags_and_on_taken_items) {
  struct Case {
    std::vector<int> flags;
    bool taken;
    const char* sceneView;
    const char* view;
  };
  const Case cases[] = {
      {{31, 34}, false, "a1", "a1"},
      {{31, 34, 28}, false, "a2", "a1"},
      {{}, true, "a1", "a2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.flags));
    host->hits.clear();
    host->taken.clear();
    for (int f : c.flags) host->setHitFlag(f);
    if (c.taken) host->taken.insert(3);
    bind(25);
    EXPECT_EQ(sceneView(25)->currentLabel(), c.sceneView);
    open(25);
    EXPECT_EQ(view(25)->currentLabel(), c.view);
    host->DOWN_SET_FUN();
  }
}

TEST_F(Room, test_final_row_offers_only_reward_items_not_yet_taken) {
  host->setHitFlag(21);
  host->taken.insert(14);
  bind(12);
  EXPECT_EQ(sceneView(12)->currentLabel(), "a2");
  EXPECT_FALSE(sceneView(12)->child("obj14_0")->visible());  // hiding clause
  EXPECT_TRUE(sceneView(12)->child("obj19_0")->visible());
  open(12);
  EXPECT_EQ(view(12)->currentLabel(), "a4");
  EXPECT_EQ(host->offered, std::vector<int>{19});
  EXPECT_FALSE(view(12)->child("obj14_0")->visible());
  EXPECT_TRUE(view(12)->child("obj19_0")->handCursor());
}

TEST_F(Room, test_click_and_drops_walk_the_chain_with_the_lock_held_in_segments) {
  bind(11);
  open(11);
  ClipPtr mc = view(11)->child("clickmc");
  EXPECT_TRUE(armed(mc, "Z_11_CLIP_CLICK"));
  click(mc);
  EXPECT_FALSE(mc->handCursor());  // the action disarms first
  EXPECT_FALSE(mc->hasListener(PointerKind::Click, "Z_11_CLIP_CLICK"));
  EXPECT_EQ(view(11)->currentLabel(), "a2");
  EXPECT_EQ(host->hitFlag(30), 1);
  EXPECT_TRUE(host->locked);
  frames(1);
  EXPECT_EQ(view(11)->currentLabel(), "a3");
  EXPECT_FALSE(host->locked);
  for (int flag : {31, 32, 33}) {
    drop(view(11), flag);
    EXPECT_TRUE(host->locked);
    frames(1);
    EXPECT_FALSE(host->locked);
  }
  EXPECT_EQ(view(11)->currentLabel(), "a9");
  EXPECT_EQ(host->offered, std::vector<int>{23});
  EXPECT_TRUE(traced("Z_11_CLIP_CLICK"));
}

TEST_F(Room, test_spot_without_scene_view_clip_hides_its_taken_picture_on_itself) {
  bind(5);
  EXPECT_TRUE(spot(5)->child("obj9_0")->visible());
  host->taken.insert(9);
  host->openSpot(spot(5));
  host->DOWN_SET_FUN();  // back on frame 1: the picture is created anew and the rule hides it
  EXPECT_FALSE(spot(5)->child("obj9_0")->visible());
  EXPECT_EQ(spot(5)->currentFrame(), 1);
}

TEST_F(Room, test_down_arrow_in_a_sub_view_returns_to_a1_with_clickmc_armed) {
  bind(12);
  open(12);
  click(view(12)->child("clickmc"));
  EXPECT_EQ(view(12)->currentLabel(), "a2");
  EXPECT_EQ(host->down, view(12));
  click(view(12)->child("c1"));
  EXPECT_EQ(view(12)->child("c1")->currentFrame(), 2);

  host->DOWN_SET_FUN();
  EXPECT_EQ(view(12)->currentLabel(), "a1");
  EXPECT_EQ(host->down, nullptr);
  EXPECT_EQ(spot(12)->currentFrame(), 2);  // the zoom view stays open
  EXPECT_TRUE(armed(view(12)->child("clickmc"), "Z_12_CLIP_CLICK"));

  click(view(12)->child("clickmc"));
  EXPECT_EQ(view(12)->child("c1")->currentFrame(), 1);  // the wheels start again on frame 1
  host->DOWN_SET_FUN();
  host->DOWN_SET_FUN();  // a second press closes the zoom view
  EXPECT_EQ(spot(12)->currentFrame(), 1);
}

TEST_F(Room, test_auto_close_closes_the_view_once_and_the_scene_shows_the_change) {
  bind(2);
  open(2);
  drop(view(2), 2);
  frames(1);
  EXPECT_EQ(view(2)->currentLabel(), "a3");
  EXPECT_FALSE(host->locked);
  stage->advance(100);
  EXPECT_EQ(host->hitFlag(3), 0);
  EXPECT_EQ(spot(2)->currentFrame(), 2);
  stage->advance(20);
  EXPECT_EQ(host->hitFlag(3), 1);
  EXPECT_EQ(spot(2)->currentFrame(), 1);
  EXPECT_EQ(sceneView(2)->currentLabel(), "a2");
  EXPECT_EQ(host->hitFlag(4), 1);
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "arrow 2,1"), 1);

  // Opened again, it shows its final state and stays open.
  open(2);
  EXPECT_EQ(view(2)->currentLabel(), "a3");
  stage->advance(1000);
  EXPECT_EQ(spot(2)->currentFrame(), 2);
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "DOWN_SET_FUN"), 1);
  host->DOWN_SET_FUN();
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "arrow 2,1"), 1);  // shown once
}

TEST_F(Room, test_auto_close_after_a_manual_close_keeps_its_flag_and_does_nothing_more) {
  bind(2);
  open(2);
  drop(view(2), 2);
  frames(1);
  ASSERT_EQ(host->hitFlag(3), 0);  // the view would close itself 120 ms from now
  host->DOWN_SET_FUN();            // the player closes the view by hand
  EXPECT_EQ(host->hitFlag(3), 1);  // recorded as the view closed, before its scene-view rule ran
  EXPECT_EQ(sceneView(2)->currentLabel(), "a2");
  host->DisabledFunc();  // some animation holds the lock meanwhile
  stage->advance(120);
  // The delay's end belonged to the closed view: it neither frees that lock nor closes anything.
  EXPECT_TRUE(host->locked);
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "DOWN_SET_FUN"), 1);
  EXPECT_EQ(spot(2)->currentFrame(), 1);
  EXPECT_EQ(host->open, nullptr);
}

TEST_F(Room, test_scene_view_binds_door_which_plays_once_on_its_trigger) {
  host->setHitFlag(44);
  bind(9);
  EXPECT_EQ(sceneView(9)->currentLabel(), "a2");
  ClipPtr door = sceneView(9)->child("door");
  EXPECT_EQ(door->currentLabel(), "a1");
  frames(1);  // the freshly bound entry row plays the door, which runs on into its end
  EXPECT_EQ(host->hitFlag(46), 1);
  EXPECT_EQ(door->currentLabel(), "a3");
  EXPECT_FALSE(host->locked);
  EXPECT_EQ(host->offered, std::vector<int>{19});
  EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
            (std::vector<std::string>{"Z_9_CLIP_door_FUN_1", "Z_9_CLIP_door_FUN_2",
                                      "Z_9_CLIP_door_FUN_3"}));

  // Shown again with the done flag set: straight to its end, no replay.
  trace.clear();
  host->openSpot(spot(9));
  host->DOWN_SET_FUN();
  frames(1);
  EXPECT_EQ(sceneView(9)->child("door")->currentLabel(), "a3");
  EXPECT_FALSE(traced("Z_9_CLIP_door_FUN_2"));
  EXPECT_TRUE(traced("Z_9_CLIP_door_FUN_3"));
}

TEST_F(Room, test_close_up_binds_in_k_and_rebuilds_from_its_flags) {
  ClipPtr window = host->closeUpWindow();
  runner->bindCloseUp(1);
  frames(1);
  ClipPtr in1 = window->child("in_1");
  EXPECT_TRUE(armed(in1->child("clickmc"), "Z_IN_WIN_CLIP_in_1_CLICK"));
  click(in1->child("clickmc"));
  EXPECT_EQ(host->hitFlag(11), 1);  // the click action records the step
  EXPECT_TRUE(host->locked);
  frames(1);
  EXPECT_EQ(in1->currentLabel(), "a3");
  EXPECT_FALSE(host->locked);

  window->stopAt("empty");
  window->stopAt("a1");
  runner->bindCloseUp(1);
  frames(1);
  EXPECT_EQ(window->child("in_1")->currentLabel(), "a3");
  EXPECT_EQ(trace,
            (std::vector<std::string>{"IN_WIN_1_FUN", "IN_WIN_1_FUN_1", "Z_IN_WIN_CLIP_in_1_CLICK",
                                      "IN_WIN_1_FUN_2", "IN_WIN_1_FUN_3", "IN_WIN_1_FUN",
                                      "IN_WIN_1_FUN_1", "IN_WIN_1_FUN_3"}));
}

TEST_F(Room, test_intro_plays_once_with_the_lock_until_it_rests) {
  bind(8);  // the entry row plays the intro; the same pass enters its locking segment
  EXPECT_TRUE(spot(8)->isPlaying());
  EXPECT_EQ(host->hitFlag(1), 1);
  EXPECT_TRUE(host->locked);
  frames(1);
  EXPECT_EQ(spot(8)->currentLabel(), "a3");
  EXPECT_FALSE(spot(8)->isPlaying());
  EXPECT_FALSE(host->locked);
  trace.clear();
  spot(8)->stopAt(1);  // rebuilt on a later visit: the guard skips the intro
  EXPECT_EQ(spot(8)->currentLabel(), "a3");
  EXPECT_EQ(trace, (std::vector<std::string>{"Z_8_CLIP_FUN_1", "Z_8_CLIP_FUN_3"}));
}

TEST_F(Room, test_escape_sequence_hands_over_to_the_level_complete_sequence) {
  ClipPtr nMc = shell->ADSCLIP();
  nMc->setVisible(false);
  host->setHitFlag(1);
  host->setHitFlag(39);
  bind(8);  // "a3" plays the escape, and the pass carries it on to "a5"
  EXPECT_EQ(host->hitFlag(40), 1);
  EXPECT_TRUE(host->locked);
  EXPECT_FALSE(level->child("RightBtn")->visible());
  EXPECT_FALSE(level->child("LeftBtn")->visible());
  EXPECT_TRUE(shell->flags().LevelCompletbg);
  // the controller keeps input locked and the arrows hidden from here to the final page
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "hold for escape"), 1);
  EXPECT_EQ(spot(8)->currentLabel(), "a5");
  EXPECT_FALSE(spot(8)->isPlaying());
  EXPECT_TRUE(nMc->visible());
  EXPECT_EQ(nMc->currentLabel(), "a2");
  ASSERT_TRUE(shell->ADS_SUBCLIP());
  EXPECT_EQ(shell->ADS_SUBCLIP()->currentLabel(), "a2");
  EXPECT_TRUE(shell->ADS_SUBCLIP()->isPlaying());
  EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
            (std::vector<std::string>{"Z_8_CLIP_FUN_3", "Z_8_CLIP_FUN_4", "Z_8_CLIP_FUN_5"}));
}

TEST_F(Room, test_game_saved_after_the_escape_shows_the_final_page) {
  for (int f : {1, 39, 40}) host->setHitFlag(f);
  host->DisabledFunc();
  ClipPtr m8 = spot(8);
  bind(8);
  EXPECT_EQ(m8->currentLabel(), "a6");
  EXPECT_FALSE(host->locked);
  EXPECT_EQ(host->log.back(), "REMOVE_LIST");
  EXPECT_EQ(level->currentLabel(), "FinalPage");
}

TEST_F(Room, test_reopen_spot_and_to_scene) {
  host->setHitFlag(60);
  host->DisabledFunc();
  bind(98);  // plays "a2" and runs on into "a3", which takes its own scene down
  EXPECT_FALSE(host->locked);
  EXPECT_EQ(host->log, (std::vector<std::string>{"COMPLETE 15=0", "rearm"}));
  EXPECT_EQ(level->currentLabel(), "a2");
  EXPECT_FALSE(scene->alive());
}

TEST_F(Room, test_a_clip_without_a_table_is_reported) {
  runner->bindSpot(97, spot(99));
  std::vector<std::string> met = takeFaults();
  ASSERT_EQ(met.size(), 1u);
  EXPECT_NE(met[0].find("no table for level.Clip1.m99"), std::string::npos);
}

}  // namespace
}  // namespace escape::test
