// Reading the "scripts" section: the step language and the errors a level author sees.
#include <gtest/gtest.h>

#include "engine/interpreter/script_data.h"
#include "engine/script_host.h"

namespace escape {
namespace {

// Steps_parse gets only the text, with no table around it, so the labels a3, a2 and a4 need not
// exist here. Checking them against a table's rows is the loader's part, tested further down.
TEST(ScriptFormat, test_steps_read_like_the_written_rows) {
  // The row splits into three steps because both "." and ";" end a step. "Else" leaves no step of
  // its own: "Else rest" comes out as a plain Rest.
  std::vector<Step> s = Steps_parse("flag 30 → a3. Else rest; arm clickmc: set 11; play a2");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].verb, Verb::GoTo);
  // The assertion is fatal because the next line reads through the condition.
  ASSERT_TRUE(s[0].condition);
  EXPECT_EQ(s[0].condition->numbers, std::vector<int>{30});
  EXPECT_EQ(s[0].name, "a3");
  EXPECT_EQ(s[1].verb, Verb::Rest);
  EXPECT_EQ(s[2].verb, Verb::ArmClick);
  ASSERT_EQ(s[2].then.size(), 2u);  // the action is the rest of the row
  EXPECT_EQ(s[2].then[0].verb, Verb::Set);
  EXPECT_EQ(s[2].then[1].verb, Verb::Play);

  // Everything after the colon belongs to the guard, including what follows the ";". That gives
  // one If step holding two steps, not an If followed by a separate "set 4".
  s = Steps_parse("if flag 4 is 0: show arrow 2, 1; set 4");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].verb, Verb::If);
  // "is 0" is stored as when == false on the guard, while the condition itself still names the
  // flag.
  EXPECT_FALSE(s[0].when);
  ASSERT_EQ(s[0].then.size(), 2u);
  EXPECT_EQ(s[0].then[0].numbers, (std::vector<int>{2, 1}));

  // Commas and "and" both separate the numbers of a condition, and the written order is kept. The
  // two arrow spellings, "→" above and "->" here, are read alike.
  s = Steps_parse("flags 31, 34 and 28 -> a2; item 3 taken -> a4; -> a1; auto-close 120, guard 3");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].condition->numbers, (std::vector<int>{31, 34, 28}));
  EXPECT_EQ(s[1].condition->kind, Condition::Kind::ItemTaken);
  EXPECT_FALSE(s[2].condition);  // a go-to, not a guard
  // An auto-close keeps both its numbers in one list, N first and the guard second, so swapping
  // them would change the meaning.
  EXPECT_EQ(s[3].numbers, (std::vector<int>{120, 3}));
}

// A small valid level, and how each mistake in it is reported.
struct BadCase {
  // Names the case in the failure output through SCOPED_TRACE; nothing is checked against it.
  const char* what;
  const char* scripts;
  const char* message;  // a part of the error text
};

// The loader throws at one mistake, so a case must be valid in everything checked before the rule
// it is for. The two faulty "orders" cases have no zoom 17 either, yet expect the error about
// their own fields: a puzzle's own data is checked before its use by a zoom. For wheels with wrap
// 4 the highest legal answer is 3, which is why the "no zoom" case uses 3 and the wrap case uses
// 4.
const BadCase kBad[] = {
    {"unknown verb",
     R"({"zooms": {"12": {"view": [["a1", "rest", "flag 21 -> a4. Else rest; wheelz"]]}}})",
     R"(room.json: zoom 12: view: row "a1": step "wheelz": unknown verb)"},
    {"bad kind", R"({"zooms": {"3": {"view": [["a1", "stay", "rest"]]}}})",
     R"(zoom 3: view: row "a1": the kind must be "rest" or "run")"},
    {"rest row that never stops", R"({"events": {"8": {"rows": [["a1", "rest", "unlock"]]}}})",
     R"(event 8: row "a1": a rest row must stop its clip)"},
    {"run row that rests", R"({"targets": {"19": {"rows": [["a1", "run", "rest"]]}}})",
     R"(target 19: row "a1": a run row must not rest)"},
    {"guard to a missing label",
     R"({"zooms": {"3": {"view": [["a1", "rest", "flag 2 -> a7. Else rest"]]}}})",
     R"(zoom 3: view: row "a1": step "flag 2 -> a7": "a7" is not a label of this table)"},
    {"puzzle without instance", R"({"zooms": {"12": {"view": [["a1", "rest", "rest; wheels"]]}}})",
     R"(step "wheels": no wheel set 12 in "wheels")"},
    {"puzzle in a close-up", R"({"closeUps": {"1": {"rows": [["a1", "rest", "rest; order"]]}}})",
     R"(close-up 1: row "a1": step "order": only a zoom view table arms a puzzle)"},
    {"unknown function", R"({"targets": {"19": {"rows": [["a1", "rest", "rest; call Nope"]]}}})",
     R"(no level function "Nope" in "functions")"},
    {"bind without table",
     R"({"zooms": {"9": {"sceneView": [{"if": "flag 44", "show": "a2", "then": "bind door"}], "view": [["a1", "rest", "rest"]]}}})",
     R"(zoom 9: sceneView: clause 1: then: step "bind door": no sub-clip table "door")"},
    {"click in a scene view",
     R"({"zooms": {"9": {"sceneView": [{"else": "a1", "then": "arm clickmc: set 2"}], "view": [["a1", "rest", "rest"]]}}})",
     R"(a scene-view clause has no clickmc to arm)"},
    {"else not last",
     R"({"zooms": {"9": {"sceneView": [{"else": "a1"}, {"if": "flag 2", "show": "a2"}], "view": [["a1", "rest", "rest"]]}}})",
     R"(clause 1: "else" must be the last clause)"},
    {"bad condition",
     R"({"zooms": {"9": {"sceneView": [{"if": "flag two", "show": "a2"}], "view": [["a1", "rest", "rest"]]}}})",
     R"(clause 1: step "flag two": "two" is not a number)"},
    {"answer above the wrap",
     R"({"wheels": {"12": {"wheels": 1, "wrap": 4, "answer": [4], "clue": 1}}, "zooms": {"12": {"view": [["a1", "rest", "rest; wheels"]]}}})",
     R"(wheels 12: answer 4 is not a value below the wrap frame)"},
    {"answer naming no button",
     R"({"orders": {"17": {"variant": "glow", "buttons": 3, "answer": [1, 4], "clue": 7, "glowEnd": "checkfun1"}}})",
     R"(orders 17: answer 4 names no button)"},
    {"glow without its end",
     R"({"orders": {"17": {"variant": "glow", "buttons": 3, "answer": [1], "clue": 7}}})",
     R"(orders 17: "glowEnd" must be a text)"},
    {"widget with no zoom",
     R"({"wheels": {"12": {"wheels": 1, "wrap": 4, "answer": [3], "clue": 1}}})",
     R"(wheels 12: no zoom 12 uses it)"},
    {"spot given twice",
     R"({"zooms": {"8": {"view": [["a1", "rest", "rest"]]}}, "events": {"8": {"rows": [["a1", "rest", "rest"]]}}})",
     R"(event 8: spot 8 has another table already)"},
    {"label given twice",
     R"({"events": {"8": {"rows": [["a1", "rest", "rest"], ["a1", "run", "lock"]]}}})",
     R"(row "a1": the label is given twice)"},
    {"label not a<k>", R"({"events": {"8": {"rows": [["start", "rest", "rest"]]}}})",
     R"(row "start": the label must be a<k>)"},
    {"auto-close without guard",
     R"({"zooms": {"2": {"view": [["a1", "rest", "rest; auto-close 120"]]}}})",
     R"(step "auto-close 120": write it as: auto-close N, guard G)"},
    {"if without colon",
     R"({"events": {"8": {"rows": [["a1", "rest", "rest; if flag 3 play a1"]]}}})",
     R"(an if needs a colon)"},
    {"flag 0", R"({"events": {"8": {"rows": [["a1", "rest", "rest; set 0"]]}}})",
     R"(step "set 0": numbers of flags, items and spots start at 1)"},
    {"unknown section", R"({"zoom": {}})", R"(room.json: scripts: unknown key "zoom")"},
    {"unknown function kind", R"({"functions": {"F": {"kind": "magic"}}})",
     R"(function F: "kind" must be "tool" or "combination")"},
    {"row too short", R"({"events": {"8": {"rows": [["a1", "rest"]]}}})",
     R"(event 8: a row is [label, kind, on arrival, way out])"},
};

// Only LevelDataError is caught, so a fault that surfaces as another exception type fails the test
// instead of passing as a reported mistake.
TEST(ScriptFormat, test_invalid_scripts_name_file_table_label_and_step) {
  for (const BadCase& c : kBad) {
    SCOPED_TRACE(c.what);
    try {
      // The second argument is the file name that opens the error text, as the cases starting with
      // "room.json:" show.
      LevelScripts_load(Json::parse(c.scripts), "room.json");
      // Reached only when the load returns normally. Without it, a mistake that goes unnoticed
      // would pass.
      ADD_FAILURE() << "accepted";
    } catch (const LevelDataError& e) {
      // The expected text is searched for anywhere in the message, so a case may leave out the
      // leading location. A mismatch prints the whole message.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// A row of nested guards is read in one pass and only so deep: 32 nest, 33 do not, and 50,000
// are refused without exhausting the stack.
TEST(ScriptFormat, test_nested_guards_are_bounded) {
  // Each guard's body is the rest of the row, so repeating the prefix nests instead of listing:
  // nested(2) is "if flag 1: if flag 1: rest".
  auto nested = [](int n) {
    std::string row;
    for (int i = 0; i < n; ++i) row += "if flag 1: ";
    return row + "rest";
  };
  std::vector<Step> steps = Steps_parse(nested(32));
  int depth = 0;
  // Every level holds a single step, so following front().then visits the whole nest. The
  // innermost rest has an empty body, which ends the loop.
  for (const std::vector<Step>* s = &steps; !s->empty(); s = &s->front().then) ++depth;
  EXPECT_EQ(depth, 33);  // 32 guards and the rest
  for (int n : {33, 50000}) {
    try {
      // Called directly, the parser reports std::invalid_argument, not the LevelDataError expected
      // from LevelScripts_load above.
      Steps_parse(nested(n));
      ADD_FAILURE() << n << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("steps nest more than 32 deep"), std::string::npos)
          << e.what();
    }
  }
}

// These names are generated by the loader, since the JSON gives only labels and steps. Other code
// finds listeners and traces scripts by such names, so a change in the numbering shows here.
TEST(ScriptFormat, test_click_actions_are_named_in_table_order) {
  LevelScripts s = LevelScripts_load(Json::parse(R"({
    "zooms": {"14": {"view": [
      ["a1", "rest", "flag 13 -> a3. Else rest; arm clickmc: play a2"],
      ["a2", "run", "set 13; lock"],
      ["a3", "rest", "flag 14 -> a5. Else rest; unlock; arm clickmc: play a4"],
      ["a4", "run", "set 14; lock"],
      ["a5", "rest", "rest; unlock"]]}},
    "closeUps": {"5": {"rows": [["a1", "rest", "rest; arm clickmc: set 28; play a1"]]}}
  })"),
                                     "room.json");
  // v refers into s, so s has to stay alive while the rows are read.
  const Table& v = s.zooms.at(14).view;
  // Row scripts are numbered from 1, so rows[0] ends in FUN_1.
  EXPECT_EQ(v.rows[0].name, "Z_14_CLIP_SUB_FUN_1");
  // An arm step takes the rest of its row as its action, which makes it the last step; its name is
  // that of the click action. The first one in a table has no number.
  EXPECT_EQ(v.rows[0].steps.back().name, "Z_14_CLIP_CLICK");
  // The suffix counts click actions, not rows: a3 is the third row but holds the second action, so
  // it gets 1.
  EXPECT_EQ(v.rows[2].steps.back().name, "Z_14_CLIP_CLICK1");
  // Close-up tables follow a different naming pattern, for both the row script and the click
  // action.
  const Table& c = s.closeUps.at(5);
  EXPECT_EQ(c.rows[0].name, "IN_WIN_5_FUN_1");
  EXPECT_EQ(c.rows[0].steps.back().name, "Z_IN_WIN_CLIP_in_5_CLICK");
}

}  // namespace
}  // namespace escape
