// The content check: every need the library does not meet is named, with what is missing; the
// rooms' state tables name every clip, label, frame and child their rows address.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "levels/levels.h"
#include "platform/content_check.h"
#include "settings.h"
#include "support/test_names.h"

namespace escape {
namespace {

// A root of three frames with a button on frame 2, a text field throughout, and two different
// symbols under one name on frames 1 and 3.
const char* kLibrary = R"({
  "root": "R",
  "symbols": {
    "R": {"frames": 3, "labels": {"a1": 1, "a2": 2, "a3": 3},
          "children": [{"name": "btn", "symbol": "B", "frames": [2, 2]},
                       {"name": "txt", "text": {"w": 50, "h": 20}, "frames": [1, 3]},
                       {"name": "box", "symbol": "C", "frames": [1, 1]},
                       {"name": "box", "symbol": "D", "frames": [3, 3]}]},
    "B": {"frames": 2, "labels": {"on": 1, "off": 2}},
    "C": {},
    "D": {"frames": 4, "labels": {"x": 1}}
  }
})";

// One need checked against kLibrary, with the outcome expected of it. The rows leave `who` unset
// because the test body fills it in.
struct NeedCase {
  ContentNeed need;
  const char* message;  // "" when met, else the whole message
};

// The fixture keeps no state: each case parses kLibrary into a library of its own, so the cases
// can run alone or in any order.
class ContentCheck : public ::testing::TestWithParam<NeedCase> {};

TEST_P(ContentCheck, test_unmet_needs_name_the_path_and_the_fault) {
  Library lib;
  Library_loadText(lib, kLibrary, "lib.json");
  Library_validate(lib);
  ContentNeed need = GetParam().need;
  // The same name goes into every need, which is why each expected message in the table starts
  // with "test: ".
  need.who = "test";
  // The list holds a single need, so the result is either empty or exactly one message, even when
  // several labels are missing: 'p' and 'q' share one.
  std::vector<std::string> unmet = Content_check(lib, {need});
  if (std::string(GetParam().message).empty()) {
    // `front()` is safe to stream here because gtest evaluates the streamed part only when the
    // expectation fails, and then the list has an element.
    EXPECT_TRUE(unmet.empty()) << need.path << ": " << unmet.front();
  } else {
    // This has to be an ASSERT: on an empty list it leaves the test before `unmet[0]` is read.
    ASSERT_EQ(unmet.size(), 1u) << need.path;
    EXPECT_EQ(unmet[0], GetParam().message);
  }
}

// In a path, dots go down from parent to child, and the label after `@` names a frame of the
// parent, not of the child. So "btn@a2" looks for btn on frame 2 of R, where it is placed, while
// "btn@a1" looks on frame 1 and finds nothing. An empty path means the root symbol itself, written
// "root" in messages. For "box" with two frames needed, D's four would do but C counts as one, so
// the need fails; "box@a3" picks D alone and passes. Several rows share a path, so the test name
// takes the index as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentCheck,
    ::testing::Values(
        NeedCase{{.path = "", .labels = {"a1", "a3"}}, ""},
        NeedCase{{.path = "", .labels = {"a9"}}, "test: root: symbol 'R' has no label 'a9'"},
        NeedCase{{.path = "btn@a2", .labels = {"on", "off"}, .frames = 2}, ""},
        NeedCase{{.path = "btn", .labels = {"on", "p", "q"}},
                 "test: btn: symbol 'B' has no labels 'p', 'q'"},
        NeedCase{{.path = "btn@a1"}, "test: btn@a1: symbol 'R' has no child 'btn' on frame 'a1'"},
        NeedCase{{.path = "btn@zz"}, "test: btn@zz: symbol 'R' has no label 'zz'"},
        NeedCase{{.path = "btn", .frames = 3}, "test: btn: symbol 'B' has 2 frames, needs 3"},
        NeedCase{{.path = "txt", .textField = true}, ""},
        NeedCase{{.path = "btn", .textField = true},
                 "test: btn: 'btn' is not a text field but symbol 'B'"},
        NeedCase{{.path = "txt", .labels = {"a"}},
                 "test: txt: 'txt' is a text field, it has no frames or labels"},
        NeedCase{{.path = "txt.inner"},
                 "test: txt.inner: 'txt' is a text field, it has no child 'inner'"},
        NeedCase{{.path = "nothing"}, "test: nothing: symbol 'R' has no child 'nothing'"},
        // Without a frame named, every placement of the name must do.
        NeedCase{{.path = "box", .frames = 2}, "test: box: symbol 'C' has 1 frames, needs 2"},
        NeedCase{{.path = "box@a3", .labels = {"x"}, .frames = 2}, ""},
        NeedCase{{.path = "box@a3.deeper"},
                 "test: box@a3.deeper: symbol 'D' has no child 'deeper'"}),
    [](const auto& p) { return escape::test::TestName_of(p.index, p.param.need.path); });

TEST(ContentCheckAll, test_each_unmet_need_is_one_message_in_order_told_once) {
  Library lib;
  Library_loadText(lib, kLibrary, "lib.json");
  // The four needs give two messages: btn is met, and the last need repeats the first in both path
  // and `who`. The others keep the order of the list.
  std::vector<std::string> unmet = Content_check(lib, {{.path = "x", .who = "shell"},
                                                       {.path = "btn", .who = "shell"},
                                                       {.path = "y", .who = "level 1"},
                                                       {.path = "x", .who = "shell"}});
  ASSERT_EQ(unmet.size(), 2u);
  EXPECT_EQ(unmet[0], "shell: x: symbol 'R' has no child 'x'");
  EXPECT_EQ(unmet[1], "level 1: y: symbol 'R' has no child 'y'");

  // The root is renamed after loading, so this fault can only come from Content_check itself. The
  // need for btn, met just above, now fails because the walk has no symbol to start from.
  lib.root = "Gone";
  unmet = Content_check(lib, {{.path = "btn", .who = "shell"}});
  ASSERT_EQ(unmet.size(), 1u);
  EXPECT_EQ(unmet[0], "shell: btn: the root symbol 'Gone' is not defined");
}

// The rooms' state tables against the game's content with one small edit each: every need the
// edit breaks is told once per row that needs it, naming the row, the path and the symbol.
struct TableEdit {
  // Shown with any failure of this edit, through SCOPED_TRACE.
  const char* what;
  // Changes the library it is given in place; the test hands it a copy of the content.
  std::function<void(Library&)> edit;
  std::vector<std::string> unmet;  // the messages, without the level file after "level engine"
};

// Erasing must remove exactly one label. An edit that names a label the content no longer has
// therefore fails here by name, instead of leaving the content whole and confusing the later
// comparison. A failed ASSERT returns from this helper only; the calling test goes on.
void dropLabel(Library& lib, const char* symbol, const char* label) {
  ASSERT_EQ(lib.symbols.at(symbol).labels.erase(label), 1u) << symbol << " " << label;
}
// Removes every placement of the name, not just the first, since a symbol may place one name
// several times on different frames, as kLibrary does with "box". If one were left, a need could
// still be met through it.
void dropChild(Library& lib, const char* symbol, const char* child) {
  ASSERT_GT(std::erase_if(lib.symbols.at(symbol).children,
                          [&](const Placement& p) { return p.name == child; }),
            0u)
      << symbol << " " << child;
}
// The symbol placed as `child` in `symbol` now has `frames` frames.
void setFrames(Library& lib, const char* symbol, const char* child, int frames) {
  const auto& children = lib.symbols.at(symbol).children;
  auto p = std::find_if(children.begin(), children.end(),
                        [&](const Placement& c) { return c.name == child; });
  // `p` is dereferenced on the next line, so a name that is not placed must stop the helper here.
  ASSERT_NE(p, children.end()) << symbol << " " << child;
  // The frame count belongs to the symbol, not to the placement, so this changes every clip made
  // from that symbol. Shrinking "c2" in L1_m12_1 also shrinks c1 and c3, and three messages are
  // expected.
  lib.symbols.at(p->symbol).frames = frames;
}

// Path prefixes down to each room's clip. They end in a dot so that a clip's path can be appended
// directly.
const std::string kRoom1 = "StartGameMc@a5.MainGameMc1@a1.";
const std::string kRoom2 = "StartGameMc@a5.MainGameMc2@a2.";
const std::string kRoom3 = "StartGameMc@a5.MainGameMc3@a3.";

// The message of a need of row `row` (of the engine itself when "").
std::string told(const std::string& row, const std::string& path, const std::string& fault) {
  // Builds the message as it reads once the level file has been cut out: "level engine, ROW: PATH:
  // FAULT", or "level engine: PATH: FAULT" when the row is empty.
  return "level engine" + (row.empty() ? "" : ", " + row) + ": " + path + ": " + fault;
}

// One test over the table: the content is loaded once.
TEST(TableNeeds, test_a_missing_name_is_told_with_the_row_that_needs_it) {
  const Library content = Library_loadDir(settings::kAssetsDir);
  // The needs are gathered once and checked against every edited copy, so a difference in the
  // messages comes from the edit alone.
  const std::vector<ContentNeed> needs = Levels_contentNeeds({});
  // The unedited content must meet every need. Otherwise its own faults would turn up in the
  // result of each edit below, so the test stops here.
  ASSERT_EQ(Content_check(content, needs), std::vector<std::string>{});
  const TableEdit edits[] = {
      TableEdit{"a label a row goes to",
                [](Library& l) { dropLabel(l, "L1_m1_1", "a5"); },
                {told("Z_1_CLIP_SUB_FUN_3", kRoom1 + "Clip1@a1.m1.m1_1@a2",
                      "symbol 'L1_m1_1' has no label 'a5'"),
                 told("Z_1_CLIP_SUB_FUN_5", kRoom1 + "Clip1@a1.m1.m1_1@a2",
                      "symbol 'L1_m1_1' has no label 'a5'")}},
      TableEdit{"the click area and a button",
                [](Library& l) {
                  // Two edits at once: each missing child is told by the row that needs it, on the
                  // frame that row's path names, a1 for clickmc and a2 for c3.
                  dropChild(l, "L1_m17_1", "clickmc");
                  dropChild(l, "L1_m17_1", "c3");
                },
                {told("Z_17_CLIP_SUB_FUN_1", kRoom1 + "Clip4@a4.m17.m17_1@a2.clickmc@a1",
                      "symbol 'L1_m17_1' has no child 'clickmc' on frame 'a1'"),
                 told("Z_17_CLIP_SUB_FUN_2", kRoom1 + "Clip4@a4.m17.m17_1@a2.c3@a2",
                      "symbol 'L1_m17_1' has no child 'c3' on frame 'a2'")}},
      TableEdit{"the view clip", [](Library& l) { dropChild(l, "L1_m1", "m1_1"); },
                [] {
                  std::string view = kRoom1 + "Clip1@a1.m1.m1_1@a2";
                  // All eight messages carry this same fault. The walk stops at the first step it
                  // cannot take, so a need for hitMc inside the view reports the missing m1_1, not
                  // hitMc.
                  std::string fault = "symbol 'L1_m1' has no child 'm1_1' on frame 'a2'";
                  // the drop areas of the use rules, then every row of the view table
                  std::vector<std::string> out{told("", view, fault),
                                               told("", view + ".hitMc@a1", fault),
                                               told("", view + ".hitMc@a3", fault)};
                  for (int k = 1; k <= 5; ++k)
                    out.push_back(told("Z_1_CLIP_SUB_FUN_" + std::to_string(k), view, fault));
                  return out;
                }()},
      TableEdit{"a scene-view label",
                [](Library& l) { dropLabel(l, "L1_m1_2", "a3"); },
                {told("Z_1_CLIP_FUN_1", kRoom1 + "Clip1@a1.m1.m1_2@a1",
                      "symbol 'L1_m1_2' has no label 'a3'")}},
      TableEdit{"a hidden pick-up",
                [](Library& l) { dropChild(l, "L1_m12_2", "obj14_0"); },
                {told("Z_12_CLIP_FUN_1", kRoom1 + "Clip2@a2.m12.m12_2@a1.obj14_0@a2",
                      "symbol 'L1_m12_2' has no child 'obj14_0' on frame 'a2'")}},
      TableEdit{"a spawned pick-up",
                [](Library& l) { dropChild(l, "L1_m12_1", "obj19_0"); },
                {told("Z_12_CLIP_SUB_FUN_4", kRoom1 + "Clip2@a2.m12.m12_1@a2.obj19_0@a4",
                      "symbol 'L1_m12_1' has no child 'obj19_0' on frame 'a4'")}},
      TableEdit{"a wheel's frames",
                [](Library& l) { setFrames(l, "L1_m12_1", "c2", 10); },
                // the three wheels share one symbol
                {told("Z_12_CLIP_SUB_FUN_2", kRoom1 + "Clip2@a2.m12.m12_1@a2.c1@a2",
                      "symbol 'L1_Wheel11' has 10 frames, needs 11"),
                 told("Z_12_CLIP_SUB_FUN_2", kRoom1 + "Clip2@a2.m12.m12_1@a2.c2@a2",
                      "symbol 'L1_Wheel11' has 10 frames, needs 11"),
                 told("Z_12_CLIP_SUB_FUN_2", kRoom1 + "Clip2@a2.m12.m12_1@a2.c3@a2",
                      "symbol 'L1_Wheel11' has 10 frames, needs 11")}},
      TableEdit{"the solve label",
                [](Library& l) { dropLabel(l, "L1_m17_1", "a3"); },
                // the order puzzle plays it; its own row is bound there
                {told("Z_17_CLIP_SUB_FUN_2", kRoom1 + "Clip4@a4.m17.m17_1@a2",
                      "symbol 'L1_m17_1' has no label 'a3'"),
                 told("Z_17_CLIP_SUB_FUN_3", kRoom1 + "Clip4@a4.m17.m17_1@a2",
                      "symbol 'L1_m17_1' has no label 'a3'")}},
      TableEdit{"a close-up's click area",
                [](Library& l) { dropChild(l, "L1_in_1", "clickmc"); },
                {told("IN_WIN_1_FUN_1", kRoom1 + "IN_WIN_PAN@a1.in_1@a1.clickmc@a1",
                      "symbol 'L1_in_1' has no child 'clickmc' on frame 'a1'")}},
      TableEdit{
          "an event clip's label",
          [](Library& l) { dropLabel(l, "L1_m8", "a6"); },
          {told("Z_8_CLIP_FUN_3", kRoom1 + "Clip1@a1.m8", "symbol 'L1_m8' has no label 'a6'"),
           told("Z_8_CLIP_FUN_6", kRoom1 + "Clip1@a1.m8", "symbol 'L1_m8' has no label 'a6'")}},
      TableEdit{"the turning part",
                [](Library& l) { dropChild(l, "L2_m27_1", "Tree"); },
                {told("Z_27_CLIP_SUB_FUN_2", kRoom2 + "Clip6@a6.m27.m27_1@a2.Tree@a2",
                      "symbol 'L2_m27_1' has no child 'Tree' on frame 'a2'")}},
      TableEdit{"a marked button's frame",
                [](Library& l) { setFrames(l, "L3_m36_1", "c1", 1); },
                {told("Z_36_CLIP_SUB_FUN_2", kRoom3 + "Clip4@a4.m36.m36_1@a2.c1@a2",
                      "symbol 'L3_OrderBtn1_60m' has 1 frames, needs 2")}},
      TableEdit{"a sub-clip", [](Library& l) { dropChild(l, "L2_m9_2", "door"); },
                [] {
                  std::vector<std::string> out;
                  // Each of the four rows needs the door, so one dropped child gives four messages
                  // that differ only in the row.
                  for (int k = 1; k <= 4; ++k)
                    out.push_back(told("Z_9_CLIP_door_FUN_" + std::to_string(k),
                                       kRoom2 + "Clip3@a3.m9.m9_2@a1.door@a2",
                                       "symbol 'L2_m9_2' has no child 'door' on frame 'a2'"));
                  return out;
                }()},
      TableEdit{"a sub-clip's label",
                [](Library& l) { dropLabel(l, "L2_Door", "a4"); },
                {told("Z_9_CLIP_door_FUN_1", kRoom2 + "Clip3@a3.m9.m9_2@a1.door@a2",
                      "symbol 'L2_Door' has no label 'a4'"),
                 told("Z_9_CLIP_door_FUN_4", kRoom2 + "Clip3@a3.m9.m9_2@a1.door@a2",
                      "symbol 'L2_Door' has no label 'a4'")}},
      TableEdit{"the label a combination shows", [](Library& l) { dropLabel(l, "L2_m15_2", "a2"); },
                // spot 15's own rule, and every row and clause that calls the combination
                [] {
                  // Clip and fault are the same in all five messages; only the row differs. Where
                  // a row reaches the label through the combination, the combination's name
                  // follows the row's.
                  std::string clip = kRoom2 + "Clip4@a4.m15.m15_2@a1";
                  std::string fault = "symbol 'L2_m15_2' has no label 'a2'";
                  return std::vector<std::string>{
                      told("Z_13_CLIP_FUN_1, RoundColorGoFun", clip, fault),
                      told("Z_15_CLIP_FUN_1", clip, fault),
                      told("Z_16_CLIP_FUN_1, RoundColorGoFun", clip, fault),
                      told("Z_19_CLIP_FUN_3, RoundColorGoFun", clip, fault),
                      told("Z_20_CLIP_FUN_3, RoundColorGoFun", clip, fault)};
                }()},
  };
  for (const TableEdit& e : edits) {
    SCOPED_TRACE(e.what);
    // A fresh copy for each edit, so that what one edit breaks does not show up in the next.
    Library lib = content;
    e.edit(lib);
    std::vector<std::string> unmet = Content_check(lib, needs);
    for (std::string& u : unmet) {
      // `rfind` from position 0 matches only at the very start. The cut below counts on this
      // prefix, since its positions are fixed by it.
      ASSERT_EQ(u.rfind("level engine (", 0), 0u) << u;
      // Cuts out the space and the bracketed file name. "level engine" fills positions 0 to 11, so
      // the cut starts at 12 and runs through the first ')'. In "level engine (f.json), X" that
      // bracket is at 20, so 9 characters go and "level engine, X" is left.
      u.erase(12, u.find(')') - 11);
    }
    // Compares the whole list, so a missing message, an extra one or a change of order fails. A
    // new row that uses one of these names needs its message added at the right place.
    EXPECT_EQ(unmet, e.unmet);
  }
}

}  // namespace
}  // namespace escape
