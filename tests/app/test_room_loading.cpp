// The app reads a room's content when the level select page offers the room, and a run keeps
// what it has read across relaunches.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "app/app_args.h"
#include "app/run_play.h"
#include "app/run_session.h"
#include "app/staged_content.h"
#include "platform/temp_dir.h"
#include "settings.h"

namespace escape {
namespace {

class RoomLoading : public ::testing::Test {
 protected:
  RoomLoading() {
    options_.app = AppArgs_defaults();
    session_ = std::make_unique<run::Session>(content_.library(), options_, data_.path().string(),
                                              content_.aheadFunction());
  }
  // What went wrong playing `lines`, or "" when they played.
  std::string play(const std::string& lines) {
    run::Scenario s = run::Scenario_parse(lines);
    if (s.error) return s.error->message;
    std::ostringstream out, err;
    return run::Scenario_play(*session_, s.steps, "test", out, err) == run::kPassed ? ""
                                                                                    : err.str();
  }
  // The content files the library holds symbols of.
  std::set<std::string> files() {
    std::set<std::string> names;
    for (const auto& [name, s] : content_.library().symbols)
      names.insert(std::filesystem::path(s.file).filename().string());
    return names;
  }

  StagedContent content_{{settings::kAssetsDir}, StagedContent::Reading::AtOnce};
  TempDir data_;
  run::RunOptions options_;
  std::unique_ptr<run::Session> session_;
};

TEST_F(RoomLoading, test_a_room_is_read_when_it_is_offered_and_kept_for_the_next_launch) {
  const std::string enterRoom =
      "until input == \"unlocked\"\nexpect label level == \"PLAYPAGE\"\nclick level.Play_level\n"
      "wait 1000\nexpect label level == \"a1\"\nuntil input == \"unlocked\"\n";
  const std::string home =
      "click level.HOME_BTN\nclick level.HomeMc.hmeYesBtn\nexpect label root == \"a4\"\n";
  using Files = std::set<std::string>;
  ASSERT_EQ(play("until label root == \"a2\"\n"), "");
  EXPECT_EQ(files(), Files({"shell.json"}));
  ASSERT_EQ(play("click play_btn\nclick next_btns\nexpect label root == \"a4\"\n"), "");
  EXPECT_EQ(files(), Files({"shell.json", "level1.json"}));
  ASSERT_EQ(play("click L1\n" + enterRoom + "expect shell.LEVEL_NUM == 1\n" + home), "");
  EXPECT_EQ(files(), Files({"shell.json", "level1.json"}));
  // Room 2 opens by the unlock dialog and is played in the same launch.
  ASSERT_EQ(play("click L2\nclick level_ad.levelYes\n"), "");
  EXPECT_EQ(files(), Files({"shell.json", "level1.json", "level2.json"}));
  ASSERT_EQ(play("click L2\n" + enterRoom + "expect shell.LEVEL_NUM == 2\n" + home), "");
  EXPECT_EQ(files(), Files({"shell.json", "level1.json", "level2.json"}));
  // A relaunch plays on what has been read: the same symbols, none read again.
  const Symbol* room1 = &content_.library().symbols.at("Level1");
  session_->relaunch();
  ASSERT_EQ(
      play("until label root == \"a2\"\nclick play_btn\nclick next_btns\nclick L1\n" + enterRoom),
      "");
  EXPECT_EQ(&content_.library().symbols.at("Level1"), room1);
  EXPECT_EQ(files(), Files({"shell.json", "level1.json", "level2.json"}));
}

}  // namespace
}  // namespace escape
