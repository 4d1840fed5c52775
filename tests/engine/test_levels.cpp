// The level factory and the content needs of a level, with the test level standing in for
// level 1.
#include <fstream>

#include "engine/interpreter/interpreter.h"
#include "levels/levels.h"
#include "platform/temp_dir.h"
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

const std::string kTestLevelFile =
    std::string(ESCAPE_SOURCE_DIR) + "/tests/engine/testlevel/testlevel.json";

class Factory : public EngineTest {
 protected:
  std::unique_ptr<LevelController> make(int level, const std::map<int, std::string>& files) {
    stage->root()->stopAt("a4");
    stage->root()->stopAt("a5");
    levelClip = stage->find("StartGameMc.MainGameMc1");
    return Levels_factory(files)(level, levelClip, *shell);
  }
  std::string written(const Json& file) {
    std::string path = dir / "level.json";
    std::ofstream(path) << file.dump();
    return path;
  }
  TempDir dir;
};

TEST_F(Factory, ALevelFileGivenForALevelMakesItsController) {
  std::unique_ptr<LevelController> c = make(1, {{1, kTestLevelFile}});
  ASSERT_TRUE(c);
  frames(1);
  EXPECT_EQ(levelClip->currentLabel(), "PLAYPAGE");
  EXPECT_TRUE(at("Play_level")->handCursor());
  EXPECT_EQ(c->field("GME_TOTAL"), 9);
  EXPECT_EQ(c->field("Z12_ORDER_ARR"), Json::parse(R"(["", 4, 3, 2, 1])"));  // from the scripts
  EXPECT_FALSE(c->field("NO_SUCH_FIELD"));
}

TEST_F(Factory, ALevelWithoutAFileHasNoController) {
  EXPECT_EQ(Levels_file(7, {}), "");
  EXPECT_FALSE(make(7, {}));
}

TEST_F(Factory, AnUnusableLevelFileIsReportedAndGivesNoController) {
  Json badScripts = TestLevel_file();
  badScripts["scripts"]["zooms"]["1"]["view"][0][2] = "flag 2 -> a3. Else wobble";
  Json badTables = TestLevel_file();
  badTables["tables"]["counts"]["GME_TOTAL"] = "nine";
  const std::pair<const char*, Json> cases[] = {
      {"wobble", badScripts},
      {"GME_TOTAL", badTables},
      {"holds level 1, used for level 2", TestLevel_file()}};
  for (const auto& [why, file] : cases) {
    std::string path = written(file);
    int level = std::string(why).find("level 2") != std::string::npos ? 2 : 1;
    std::unique_ptr<LevelController> c = make(level, {{level, path}});
    std::vector<std::string> met = takeFaults();
    EXPECT_FALSE(c) << why;
    ASSERT_EQ(met.size(), 1u) << why;
    EXPECT_NE(met[0].find(path), std::string::npos) << met[0];
    EXPECT_NE(met[0].find(why), std::string::npos) << met[0];
    EXPECT_FALSE(levelClip->hasFrameScript(1)) << why;  // the level clip was left alone
  }
  std::string missing = dir / "none.json";
  EXPECT_FALSE(make(1, {{1, missing}}));
  std::vector<std::string> met = takeFaults();
  ASSERT_EQ(met.size(), 1u);
  EXPECT_NE(met[0].find("cannot be read"), std::string::npos) << met[0];
}

// A level file is parsed once for the process, so a launch after it changed must see the new
// text, and one after it broke must not be given the tables read before.
TEST_F(Factory, ALevelFileChangedBetweenLaunchesIsReadAgain) {
  Json file = TestLevel_file();
  std::string path = written(file);
  auto time = [&]() -> std::optional<Json> {
    std::unique_ptr<LevelController> c = make(1, {{1, path}});
    return c ? c->field("TIMECNT") : std::nullopt;
  };
  EXPECT_EQ(time(), 480);
  EXPECT_EQ(time(), 480);
  file["tables"]["counts"]["TIMECNT"] = 300;
  written(file);
  EXPECT_EQ(time(), 300);
  file["tables"]["counts"]["TIMECNT"] = "nine";
  written(file);
  EXPECT_EQ(time(), std::nullopt);
  EXPECT_EQ(takeFaults().size(), 1u);
  file["tables"]["counts"]["TIMECNT"] = 300;
  written(file);
  EXPECT_EQ(time(), 300);
}

// The needs of level 1, played by the test level; the built-in levels 2 and 3 need their own
// content, which the test library does not hold.
std::vector<ContentNeed> testLevelNeeds() {
  std::vector<ContentNeed> needs = Levels_contentNeeds({{1, kTestLevelFile}});
  std::erase_if(needs, [](const ContentNeed& n) {
    return n.path.rfind("StartGameMc@a5.MainGameMc1@", 0) != 0;
  });
  return needs;
}

TEST(ContentNeeds, TheTestContentHoldsEverythingTheEngineAndItsTablesName) {
  std::unique_ptr<Library> lib = TestLevel_library();
  std::vector<ContentNeed> needs = testLevelNeeds();
  EXPECT_GT(needs.size(), 100u);
  std::vector<std::string> unmet = Content_check(*lib, needs);
  EXPECT_TRUE(unmet.empty()) << unmet.front();
}

// `escape check` loads what a controller loads: a script it could not run fails the check.
TEST(ContentNeeds, ALevelWhoseScriptsCannotBeReadIsRefused) {
  TempDir dir;
  Json file = TestLevel_file();
  file["scripts"]["zooms"]["1"]["view"][0][2] = "flag 2 -> a3. Else wobble";
  std::ofstream(dir / "level.json") << file.dump();
  try {
    Levels_contentNeeds({{1, dir / "level.json"}});
    ADD_FAILURE() << "accepted";
  } catch (const LevelDataError& e) {
    EXPECT_NE(std::string(e.what()).find("level.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("unknown verb"), std::string::npos) << e.what();
  }
}

TEST(ContentNeeds, AMissingDropAreaIsNamed) {
  std::unique_ptr<Library> lib = TestLevel_library();
  std::erase_if(lib->symbols.at("TL_View2").children,
                [](const Placement& p) { return p.name == "hitMc"; });
  std::vector<std::string> unmet = Content_check(*lib, testLevelNeeds());
  ASSERT_EQ(unmet.size(), 1u);
  EXPECT_NE(unmet[0].find("m2_1@a2.hitMc@a1"), std::string::npos) << unmet[0];
  EXPECT_NE(unmet[0].find("no child 'hitMc'"), std::string::npos) << unmet[0];
}

}  // namespace
}  // namespace escape::test
