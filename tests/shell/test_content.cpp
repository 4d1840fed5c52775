// The shell's content against what the shell's flows rely on.
#include "platform/content_check.h"
#include "shell/content_needs.h"
#include "shell_fixture.h"

namespace escape::test {
namespace {

TEST(ShellContent, test_the_content_holds_every_name_the_shell_uses) {
  EXPECT_EQ(Content_check(gameContent(), Shell_contentNeeds(3)), std::vector<std::string>{});
}

TEST(ShellContent, test_the_needs_catch_a_level_button_without_its_locked_frame) {
  // A copy is damaged because gameContent() hands out one library shared by the whole test
  // program.
  Library broken = gameContent();
  broken.symbols.at("LevelButton2").frames = 1;
  std::vector<std::string> unmet = Content_check(broken, Shell_contentNeeds(3));
  // Exactly one unmet need shows that the damage is reported once and nothing else is blamed;
  // stopping here on failure also keeps unmet[0] from reading an empty list.
  ASSERT_EQ(unmet.size(), 1u);
  EXPECT_NE(unmet[0].find("L2@a4"), std::string::npos) << unmet[0];
}

class ContentShapes : public ::testing::Test {
 protected:
  ContentShapes() : stage(gameContent()) {}
  // Overhang is accepted, gaps are not: x = -10 with w = 805 ends at 795 and fails against the 800
  // by 480 stage.
  static bool coversStage(const Rect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= 800 && r.y + r.h >= 480;
  }
  Stage stage;
};

TEST_F(ContentShapes, test_the_curtain_covers_the_stage_only_while_input_is_locked) {
  ClipPtr curtain = stage.instantiate("Curtain");
  EXPECT_TRUE(curtain->stageBounds().empty()) << "at rest it must not catch taps";
  curtain->stopAt("a2");
  EXPECT_TRUE(coversStage(curtain->stageBounds()));
  // Deactivation freezes the opening part up to frame 75: the part must reach that far.
  EXPECT_LE(curtain->frameOf("a3"), 75);
  // Together with the check above, this puts frame 75 at or after "a3" and before "a4": "a3" at 75
  // passes, "a4" at 75 fails.
  EXPECT_GT(curtain->frameOf("a4"), 75);
  // Looks at the last frame before "a4", where the curtain must already have empty bounds.
  curtain->stopAt(curtain->frameOf("a4") - 1);
  EXPECT_TRUE(curtain->stageBounds().empty()) << "open well before it rests";
}

TEST_F(ContentShapes, test_the_dialogs_cover_the_stage_so_nothing_behind_takes_a_tap) {
  for (const char* dialog : {"UnlockDialog", "ExitDialog"})
    EXPECT_TRUE(coversStage(stage.instantiate(dialog)->stageBounds())) << dialog;
}

TEST_F(ContentShapes, test_the_resting_sequence_clip_draws_nothing) {
  ClipPtr seq = stage.instantiate("LevelComplete");
  EXPECT_TRUE(seq->stageBounds().empty());
  seq->stopAt("a2");
  // The inner clip has its own playhead, so it is moved to "a2" separately from its parent before
  // the bounds are measured.
  seq->child("ins")->stopAt("a2");
  EXPECT_TRUE(coversStage(seq->stageBounds())) << "the running sequence shows over the room";
}

TEST_F(ContentShapes, test_the_root_and_the_loader_wait_for_the_shell) {
  EXPECT_FALSE(gameContent().at("MainClass").autoplay);
  EXPECT_FALSE(gameContent().at("LoaderAnim").autoplay);
  EXPECT_EQ(gameContent().sounds.count("Button"), 1u);
}

}  // namespace
}  // namespace escape::test
