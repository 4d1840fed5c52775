// The "tables" of a level file: what the loader makes of them, the use-rule records in their
// stored form, and the messages that name the file, table and row of a wrong entry.
#include <fstream>

#include "engine/level_tables.h"
#include "engine/use_rule.h"
#include "platform/temp_dir.h"
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

// Spot checks on each table rather than a full comparison. Scenes count from zero, so `scenes[1]`
// is scene "a2", while the tables keyed by frame, spot, item or close-up keep their numbers from
// the file and leave element 0 as filler. That is why 15 spots give `ZOOM_COMPLETE_ARR` a size of
// 16.
TEST(LevelTables, TheTestLevelLoadsAsWritten) {
  LevelTables t = LevelTables_load(TestLevel_file(), "testlevel.json");
  EXPECT_EQ(t.GME_TOTAL, 9);
  EXPECT_EQ(t.hitCount, 23);
  EXPECT_EQ(t.sceneCount(), 3);
  EXPECT_EQ(t.scenes[1].first, 6);
  EXPECT_EQ(t.scenes[1].last, 9);
  EXPECT_EQ(t.scenes[1].spawn, std::vector<int>{3});
  // A scene's shots may go past its zoom range: spot 10 is listed here although the range ends at
  // 9.
  EXPECT_EQ(t.scenes[1].shots, (std::vector<int>{6, 7, 8, 9, 10}));
  EXPECT_EQ(t.GME_LBLARR[1][1], "a1");
  EXPECT_EQ(t.GME_LBLARR[2][0], "");
  ASSERT_EQ(t.ZOOM_COMPLETE_ARR.size(), 16u);
  EXPECT_EQ(t.ZOOM_COMPLETE_ARR[2].size(), 2u);
  EXPECT_EQ(t.ZOOM_COMPLETE_ARR[14][0].kind, FlagRef::Kind::Taken);
  EXPECT_TRUE(t.ZOOM_COMPLETE_ARR[5].empty());
  EXPECT_EQ(t.closeUpCount(), 2);
  EXPECT_EQ(t.GME_IN_WIN_OBJ_ARR[2].kinds, std::vector<int>{1});
}

// A stored rule starts with selector numbers, followed by parallel lists of hit flags, places and
// labels, and for a scene use also frames. Each list has "" at position 0, so position n of every
// list describes target n. Item 6 therefore sets flag 10 at spot 8 and flag 11 at spot 11, both on
// label "a1". An item without a use is stored as [""].
TEST(LevelTables, UseRulesAreStoredInTheirRecordForm) {
  LevelTables t = LevelTables_load(TestLevel_file(), "testlevel.json");
  EXPECT_EQ(t.OBJECT_PROC_ARR[0], "");
  EXPECT_EQ(t.OBJECT_PROC_ARR[1], Json::parse(R"(["", 1, 1, 1, 1, ["", 3], ["", 2], ["", "a1"]])"));
  EXPECT_EQ(t.OBJECT_PROC_ARR[3], Json::parse(R"(["", 2, 1, 1, ["", 7], ["", 1], ["", "a1"]])"));
  EXPECT_EQ(t.OBJECT_PROC_ARR[4], Json::parse(R"([""])"));
  EXPECT_EQ(t.OBJECT_PROC_ARR[6],
            Json::parse(R"(["", 1, 1, 1, 1, ["", 10, 11], ["", 8, 11], ["", "a1", "a1"]])"));
  EXPECT_EQ(t.OBJECT_PROC_ARR[7],
            Json::parse(R"(["", 1, 1, 1, 2, ["", 13], ["", 10], ["", "a1"], ["", 3]])"));
}

// The leading numbers choose the form. 1, 1, 1, 1 is a zoom view, 1, 1, 1, 2 a scene and 2, 1, 1 a
// close-up. A record that fits none of them decodes to `Unmatched` with no targets, even when its
// lists are well formed, and this is kept apart from `None`, the result for [""].
TEST(UseRules, ARecordIsReadByTheFirstFormWhoseSelectorsHold) {
  struct Case {
    const char* record;
    UseForm form;
    size_t targets;
  };
  const Case cases[] = {
      {R"([""])", UseForm::None, 0},
      {R"(["", 1, 1, 1, 1, ["", 2, 4], ["", 2, 5], ["", "a1", "a3"]])", UseForm::ZoomView, 2},
      {R"(["", 1, 1, 1, 2, ["", 28], ["", 20], ["", "a1"], ["", 5]])", UseForm::Scene, 1},
      {R"(["", 2, 1, 1, ["", 2], ["", 1], ["", "a1"]])", UseForm::CloseUp, 1},
      {R"(["", 1, 1, 1, 3, ["", 2], ["", 2], ["", "a1"]])", UseForm::Unmatched, 0},
      // a field holding a list never equals a number
      {R"(["", 1, 1, ["", 1], 1, ["", 2], ["", 2], ["", "a1"]])", UseForm::Unmatched, 0},
  };
  for (const Case& c : cases) {
    UseRule r = UseRule_decode(Json::parse(c.record));
    EXPECT_EQ(r.form, c.form) << c.record;
    EXPECT_EQ(r.targets.size(), c.targets) << c.record;
  }
  // The cases are picked by position, here and for the zoom rule below, so adding or moving a row
  // above them means changing these indexes.
  UseRule scene = UseRule_decode(Json::parse(cases[2].record));
  EXPECT_EQ(scene.dropKind, 1);
  EXPECT_EQ(scene.targets[0].hit, 28);
  EXPECT_EQ(scene.targets[0].place, 20);
  EXPECT_EQ(scene.targets[0].label, "a1");
  EXPECT_EQ(scene.targets[0].frame, 5);
  // Decoded targets count from zero while the stored lists start with a filler, so `targets[1]`
  // comes from position 2 of each list: flag 4 and label "a3".
  UseRule zoom = UseRule_decode(Json::parse(cases[1].record));
  EXPECT_EQ(zoom.targets[1].hit, 4);
  EXPECT_EQ(zoom.targets[1].label, "a3");
}

// Each edit makes the test level unusable; the message names the table and the row.
TEST(LevelTables, AWrongEntryIsReportedWithItsFileTableAndRow) {
  // In a merge patch null deletes a key, objects are merged and a list replaces the old one whole.
  // An edit can thus drop a single row, but has to spell out every value of a list it changes.
  struct Case {
    const char* edit;  // a JSON merge patch on the file
    // A piece of the expected message, looked for anywhere in it, so it may leave out the leading
    // file name or the end of the sentence.
    const char* where;
  };
  // Some edits are well formed in themselves and fail only against another table: an arrow shown
  // without a destination, a zoom range that reaches past the last remaining row, or a panel entry
  // for a close-up that has no contents.
  const Case cases[] = {
      {R"({"colour": 1})", "testlevel.json: unknown key \"colour\""},
      {R"({"store": 5})", "testlevel.json: \"store\" must be a text"},
      {R"({"tables": {"counts": {"GME_TOTAL": 0}}})", "tables: counts: \"GME_TOTAL\""},
      {R"({"tables": {"scenes": {"a2": null}}})", "tables: scenes: scene \"a2\": is missing"},
      {R"({"tables": {"scenes": {"a1": {"zoom": [4, 1]}}}})", "scene \"a1\": \"zoom\""},
      {R"({"tables": {"GME_BTNARR": {"3": [1, 1, 0]}}})", "tables: GME_BTNARR: frame 3: the row"},
      {R"({"tables": {"GME_BTNARR": {"5": [0, 0, 0, 0]}}})", "GME_BTNARR: frame 5 is outside"},
      {R"({"tables": {"GME_LBLARR": {"3": [0, "a1", 0, 0]}}})",
       "GME_LBLARR: frame 3: the right arrow is shown by GME_BTNARR but leads nowhere"},
      {R"({"tables": {"GME_LBLARR": {"3": ["a9", "a1", 0, 0]}}})", "GME_LBLARR: frame 3: entry 1"},
      {R"({"tables": {"ZOOM_COMPLETE_ARR": {"4": ["hit 99"]}}})",
       "ZOOM_COMPLETE_ARR: row 4: reference \"hit 99\""},
      {R"({"tables": {"ZOOM_COMPLETE_ARR": {"2": ["flag 3"]}}})", "ZOOM_COMPLETE_ARR: row 2"},
      {R"({"tables": {"ZOOM_COMPLETE_ARR": {"12": null, "13": null, "14": null, "15": null}}})",
       "reaches spot 14, beyond the last row 11"},
      {R"({"tables": {"OBJECT_PROC_ARR": {"5": null}}})", "OBJECT_PROC_ARR: item 5 is missing"},
      {R"({"tables": {"OBJECT_PROC_ARR": {"5": {"use": "throw"}}}})",
       "OBJECT_PROC_ARR: item 5: \"use\" must be"},
      {R"({"tables": {"OBJECT_PROC_ARR": {"1": {"use": "zoom", "targets": []}}}})",
       "OBJECT_PROC_ARR: item 1: \"targets\""},
      {R"({"tables": {"OBJECT_PROC_ARR": {"1": {"use": "zoom", "targets": [
            {"hit": 3, "spot": 2, "label": "b1"}]}}}})",
       "OBJECT_PROC_ARR: item 1: target 1: \"label\""},
      {R"({"tables": {"OBJECT_PROC_ARR": {"1": {"use": "zoom", "targets": [
            {"hit": 3, "spot": 10, "label": "a1"}]}}}})",
       "item 1: target 1: spot 10 lies in no scene's zoom range"},
      {R"({"tables": {"OBJECT_PROC_ARR": {"3": {"use": "closeUp", "targets": [
            {"hit": 7, "closeUp": 3, "label": "a1"}]}}}})",
       "item 3: target 1: \"closeUp\""},
      {R"({"tables": {"OBJECT_PROC_ARR": {"7": {"use": "scene", "targets": [
            {"hit": 13, "spot": 10, "label": "a1"}]}}}})",
       "item 7: target 1: \"frame\" is missing"},
      {R"({"tables": {"GME_IN_WIN_OBJ_ARR": {"1": [[0, 0], [5]]}}})",
       "GME_IN_WIN_OBJ_ARR: close-up 1: the kinds and the contents"},
      {R"({"tables": {"GME_IN_WIN_OBJ_ARR": {"2": [[1], [4]]}}})",
       "GME_IN_WIN_OBJ_ARR: close-up 2: position 0"},
      {R"({"tables": {"GME_IN_WIN_ARR": {"3": 8}}})", "GME_IN_WIN_OBJ_ARR: close-up 3 is missing"},
  };
  for (const Case& c : cases) {
    // Every case patches a fresh copy. With a shared one, the unknown key of the first case would
    // still be there in all later ones and could be reported in place of their own error.
    Json file = TestLevel_file();
    file.merge_patch(Json::parse(c.edit));
    try {
      LevelTables_load(file, "testlevel.json");
      // Reached only when the load did not throw. The failure is recorded without ending the test,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.edit;
    } catch (const LevelDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos)
          << c.edit << "\n  message: " << e.what() << "\n  expected: " << c.where;
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with the name passed to the loader.
      EXPECT_EQ(std::string(e.what()).rfind("testlevel.json: ", 0), 0u) << e.what();
    }
  }
}

TEST(LevelTables, AFileThatIsNotJsonOrCannotBeReadSaysSo) {
  TempDir dir;
  // The last text is balanced, valid JSON and is refused for its depth alone. 100000 levels are
  // far beyond the limit of 100, so the reader has to give up with an error instead of following
  // the nesting down.
  const std::pair<std::string, const char*> cases[] = {
      {"{\"level\": 1,", "not JSON"},
      {"{\"level\": 1e400}", "not JSON"},  // a number beyond a double
      {"{\"tables\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "lists and objects nest more than 100 deep"},
  };
  for (const auto& [text, expected] : cases) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Opening it again for the next case discards the previous text.
    std::ofstream(dir / "bad.json") << text;
    try {
      LevelFile_read(dir / "bad.json");
      ADD_FAILURE() << expected;
    } catch (const LevelDataError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.json: " + std::string(expected)), std::string::npos)
          << e.what();
    }
  }
  // Nothing has written this file, so opening it fails. It must give the same exception type as
  // bad content, so that a caller needs only one handler.
  EXPECT_THROW(LevelFile_read(dir / "missing.json"), LevelDataError);
}

}  // namespace
}  // namespace escape::test
