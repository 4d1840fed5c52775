// Start-up, the loader, the title page and the instructions page.
#include "shell_fixture.h"

namespace escape::test {
namespace {

TEST_F(ShellTest, test_loader_script_runs_once_after_the_binding) {
  start(/*android=*/true);
  EXPECT_EQ(label("root"), "a1");
  EXPECT_FALSE(stage->root()->isPlaying());
  // Ad set-up, then the two preloads, all before any frame.
  EXPECT_EQ(ads.calls(), (std::vector<std::string>{"setUp", "prepareBanner", "prepareInterstitial",
                                                   "loadInterstitial", "loadRewarded"}));
  EXPECT_FALSE(clip("mainloadmc")->isPlaying());

  stage->advanceOneFrame();  // the root's "a1" script binds the loader
  EXPECT_FALSE(clip("mainloadmc")->isPlaying());
  stage->advanceOneFrame();  // the loader's "a1" script: preload, play from "a2"
  EXPECT_TRUE(clip("mainloadmc")->isPlaying());
  EXPECT_EQ(label("mainloadmc"), "a2");
  EXPECT_TRUE(locked());

  untilLabel("mainloadmc", "a3");
  EXPECT_EQ(ads.count("prepareInterstitial"), 2) << "the loader started more than once";
  EXPECT_TRUE(flags().onLoaderStart);
}

TEST_F(ShellTest, test_input_is_locked_from_loader_a2_until_the_title_page) {
  start();
  std::map<std::string, std::set<bool>> lockByLabel;
  while (label("root") == "a1") {
    lockByLabel[label("mainloadmc")].insert(locked());
    stage->advanceOneFrame();
  }
  EXPECT_EQ(lockByLabel["a1"], std::set<bool>{false});
  for (const char* l : {"a2", "a3", "a4"}) EXPECT_EQ(lockByLabel[l], std::set<bool>{true}) << l;
  EXPECT_EQ(label("root"), "a2");
  EXPECT_FALSE(locked());
}

TEST_F(ShellTest, test_off_android_the_loader_reaches_the_title_by_its_own_end) {
  start();
  untilLabel("root", "a2");
  EXPECT_TRUE(ads.calls().empty()) << "no ad call off Android";
  // The loader lasts about three seconds of content.
  EXPECT_NEAR(stage->clock().nowMs(), 3000, 300);
}

TEST_F(ShellTest, test_on_android_the_title_follows_one_second_after_the_loader_ad) {
  start(/*android=*/true);
  until([&] { return ads.count("showInterstitial") == 1; });
  double askedAt = stage->clock().nowMs();
  EXPECT_EQ(label("mainloadmc"), "a4");
  untilLabel("root", "a2");
  double after = stage->clock().nowMs() - askedAt;
  EXPECT_GE(after, 1000);
  EXPECT_LT(after, 1000 + 1000.0 / 24 + 1);
  EXPECT_FALSE(locked());
}

TEST_F(ShellTest, test_title_and_instructions_buttons) {
  start();
  untilLabel("root", "a2");
  EXPECT_TRUE(clip("play_btn")->handCursor());
  tap("rateBtn");
  EXPECT_EQ(label("root"), "a2") << "rate only plays the click sound";
  EXPECT_EQ(sound.names, std::vector<std::string>{"Button"});

  tap("play_btn");
  EXPECT_EQ(label("root"), "a3");
  tap("rateBtn");
  tap("PrivacyClip");
  EXPECT_EQ(browser.opened(), std::vector<std::string>{settings::kPrivacyUrl});
  EXPECT_EQ(label("root"), "a3");
  tap("next_btns");
  EXPECT_EQ(label("root"), "a4");
  EXPECT_EQ(sound.names.size(), 5u);
}

TEST_F(ShellTest, test_field_answers_every_flag_by_its_name) {
  // Each flag set alone, the unlock flags of rooms 2 and 3 among them, reads back true under
  // its own name and leaves every other one false.
  std::vector<std::pair<std::string, std::function<void(ShellFlags&)>>> setters;
  for (const auto& [name, member] : kShellFlagNames)
    setters.push_back({name, [member = member](ShellFlags& f) { f.*member = true; }});
  for (const char* name : {"LevelAdShow2", "LevelAdShow3"})
    setters.push_back({name, [name](ShellFlags& f) { f.unlocked.insert(name); }});
  ASSERT_EQ(setters.size(), 19u);
  start();
  for (const auto& [set, setter] : setters) {
    flags() = ShellFlags{};
    setter(flags());
    for (const auto& [name, other] : setters)
      EXPECT_EQ(shell->field(name), Json(name == set)) << set << " set, " << name << " read";
  }
  EXPECT_EQ(shell->field("LevelAdShow4"), std::nullopt) << "there is no room 4";
  flags().LEVEL_NUM = 3;
  EXPECT_EQ(shell->field("LEVEL_NUM"), Json(3));
  EXPECT_EQ(shell->field("Score"), std::nullopt);
}

}  // namespace
}  // namespace escape::test
