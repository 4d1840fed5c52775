// Reading scenario lines: every command and query form, and the errors a person makes writing one.
#include <gtest/gtest.h>

#include "app/run_script.h"
#include "support/test_names.h"

namespace escape::run {
namespace {

// Neither a step nor an error comes back, so a reader can pass over such a line without taking it
// for a failure. The lone "\r" is what a blank line of a CRLF file leaves once it is split at
// "\n".
TEST(ScenarioLine, test_blank_and_comment_lines_are_nothing) {
  for (const char* line : {"", "   ", "# click L1", "   # indented", "\r"}) {
    ParsedLine p = Scenario_parseLine(line, 1);
    EXPECT_FALSE(p.step) << line;
    EXPECT_FALSE(p.error) << line;
  }
}

// Reads a line that must be valid. ASSERT macros need a void function, so this one uses EXPECT and
// falls back to an empty Step: a bad line is reported and the caller's checks still run, with no
// read of an empty optional. The line number 7 is arbitrary and comes back in Step::line.
Step parsed(const char* line) {
  ParsedLine p = Scenario_parseLine(line, 7);
  EXPECT_FALSE(p.error) << line << ": " << (p.error ? p.error->message : "");
  EXPECT_TRUE(p.step) << line;
  return p.step.value_or(Step{});
}

TEST(ScenarioLine, test_commands_read_their_arguments) {
  Step s = parsed("wait 500");
  EXPECT_EQ(s.kind, CommandKind::Wait);
  EXPECT_EQ(s.ms, 500);
  EXPECT_EQ(s.line, 7);
  // Times may be fractions of a millisecond, so ms is not a whole-number field.
  EXPECT_EQ(parsed("wait 0.5").ms, 0.5);

  s = parsed("  tap -5 3.5  ");
  EXPECT_EQ(s.kind, CommandKind::Tap);
  EXPECT_EQ(s.x, -5);
  EXPECT_EQ(s.y, 3.5);
  // The step keeps its own source text, without the spaces around it.
  EXPECT_EQ(s.text, "tap -5 3.5");
  EXPECT_EQ(parsed("press 10 20").kind, CommandKind::Press);
  EXPECT_EQ(parsed("move 10 20").kind, CommandKind::Move);
  EXPECT_EQ(parsed("release 10 20").kind, CommandKind::Release);

  s = parsed("drag level.md1 level.Clip1.m6");
  EXPECT_EQ(s.kind, CommandKind::Drag);
  EXPECT_EQ(s.path, "level.md1");
  EXPECT_EQ(s.toPath, "level.Clip1.m6");
  EXPECT_EQ(parsed("click root").path, "root");

  EXPECT_EQ(parsed("key back").key, DeviceKey::Back);
  EXPECT_EQ(parsed("key menu").key, DeviceKey::Menu);
  EXPECT_EQ(parsed("key search").key, DeviceKey::Search);
  EXPECT_FALSE(parsed("network off").on);
  EXPECT_TRUE(parsed("network on").on);
  EXPECT_EQ(parsed("background").kind, CommandKind::Background);
  EXPECT_EQ(parsed("foreground").kind, CommandKind::Foreground);
  EXPECT_EQ(parsed("relaunch").kind, CommandKind::Relaunch);
  // The file is the whole rest of the line, so a path with spaces needs no quotes.
  EXPECT_EQ(parsed("screenshot out dir/a b.png").path, "out dir/a b.png");
}

TEST(ScenarioLine, test_conditions_read_query_operator_value_and_within) {
  Step s = parsed(R"(until label root == "a2")");
  EXPECT_EQ(s.kind, CommandKind::Until);
  // Without `within`, an `until` gets the default limit in ms, the same field `wait` uses for its
  // time.
  EXPECT_EQ(s.ms, kUntilDefaultMs);
  EXPECT_EQ(s.condition.query.kind, QueryKind::Label);
  EXPECT_EQ(s.condition.query.path, "root");
  EXPECT_EQ(s.condition.op, Op::Eq);
  EXPECT_EQ(s.condition.value, "a2");
  EXPECT_EQ(s.condition.text, R"(label root == "a2")");

  // The prefix before the dot picks the query kind and only the rest is the path. The `within
  // 3000` part goes to ms and is cut from the condition's text.
  s = parsed("until level.Score > 5 within 3000");
  EXPECT_EQ(s.ms, 3000);
  EXPECT_EQ(s.condition.query.kind, QueryKind::Level);
  EXPECT_EQ(s.condition.query.path, "Score");
  EXPECT_EQ(s.condition.op, Op::Gt);
  EXPECT_EQ(s.condition.text, "level.Score > 5");

  // "within" inside the text is part of the value.
  s = parsed(R"(until text level.T == "a within 5")");
  // Had the quoted words been taken for a limit, ms would be 5 and the value cut short.
  EXPECT_EQ(s.ms, kUntilDefaultMs);
  EXPECT_EQ(s.condition.value, "a within 5");

  s = parsed("expect level.OBJECTTAKE_ARR[3][1] != 0");
  EXPECT_EQ(s.kind, CommandKind::Expect);
  EXPECT_EQ(s.condition.query.path, "OBJECTTAKE_ARR");
  // Indexes leave the path and are kept in the order written, outer first: [3][1] gives {3, 1}.
  // The extra parentheses stop the macro from splitting its arguments at the comma.
  EXPECT_EQ(s.condition.query.index, (std::vector<int>{3, 1}));
  EXPECT_EQ(s.condition.op, Op::Ne);

  // After the store's name, the word `size` asks for the number of entries; TIMECNT below is taken
  // as a key to look up.
  s = parsed("expect store battle1 size == 17");
  EXPECT_EQ(s.condition.query.kind, QueryKind::StoreSize);
  EXPECT_EQ(s.condition.query.path, "battle1");
  s = parsed("expect store battle1 TIMECNT >= 0");
  EXPECT_EQ(s.condition.query.kind, QueryKind::StoreKey);
  EXPECT_EQ(s.condition.query.key, "TIMECNT");
  EXPECT_EQ(s.condition.op, Op::Ge);

  // Values are held as parsed JSON, so spacing inside a list makes no difference, and a list with
  // spaces is still one value.
  EXPECT_EQ(parsed(R"(expect browser == ["a", ""])").condition.value, Json::parse(R"(["a",""])"));
  EXPECT_EQ(parsed("expect level.GME_ARRAY == [[1, 2], []]").condition.value,
            Json::parse("[[1,2],[]]"));
  EXPECT_EQ(parsed("expect exited == true").condition.value, true);
  EXPECT_EQ(parsed("expect input == \"locked\"").condition.query.kind, QueryKind::Input);
  EXPECT_EQ(parsed("expect rotation level.w <= -90.5").condition.value, -90.5);

  s = parsed("print shell.LEVEL_NUM");
  EXPECT_EQ(s.kind, CommandKind::Print);
  EXPECT_EQ(s.query.kind, QueryKind::Shell);
  // A print has no condition: its query sits directly in the step and carries its own text.
  EXPECT_EQ(s.query.text, "shell.LEVEL_NUM");
  EXPECT_EQ(parsed("print level.HIT_ID_ARR[7]").query.index, std::vector<int>{7});
}

// One line that must be refused. Only part of the message is given, so the rest of the wording may
// change without breaking the case.
struct BadLine {
  const char* line;
  const char* message;  // part of the error
};

class ScenarioBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScenarioBadLine, test_invalid_input_names_the_fault) {
  ParsedLine p = Scenario_parseLine(GetParam().line, 4);
  // An ASSERT, because the checks below read through p.error.
  ASSERT_TRUE(p.error) << GetParam().line;
  EXPECT_FALSE(p.step);
  EXPECT_EQ(p.error->line, 4);
  EXPECT_NE(p.error->message.find(GetParam().message), std::string::npos) << p.error->message;
}

// Numbers are plain decimals: 1e3 and 0x10 are refused. Times stop at 24 * 60 * 60 * 1000 =
// 86400000 ms, for `wait` and `within` alike, and 86400001 is the first one over. Text values need
// quotes, and null and objects are refused though they are valid JSON. Ordering operators are
// refused for text while reading, before anything is played.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioBadLine,
    ::testing::Values(
        BadLine{"clik L1", "unknown command 'clik'"},
        BadLine{"expect foo == 1", "unknown query 'foo'"}, BadLine{"wait", "missing time"},
        BadLine{"wait -5", "must not be negative"}, BadLine{"wait 1e3", "must be a number"},
        BadLine{"wait 0x10", "must be a number"},
        BadLine{"wait 5 6", "unexpected '6' after 'wait'"},
        BadLine{R"(expect label root = "a")", "expected an operator"},
        BadLine{"expect label root ==", "missing value"},
        BadLine{"expect label root == a2", "bad value 'a2'"},
        BadLine{"expect sounds == null", "bad value 'null'"},
        BadLine{R"(expect x root == {"a": 1})", "bad value"},
        BadLine{R"(expect label root < "a")", "'<' compares numbers"},
        BadLine{"expect level.X[a] == 1", "whole number"},
        BadLine{"expect level.X[1 == 1", "an index is written [n]"},
        BadLine{"expect level. == 1", "names no field"},
        BadLine{"expect store battle1", "missing store key"},
        BadLine{"until exited == true within soon", "must be a number"},
        BadLine{"wait 999999999999999", "at most 86400000 (one day)"},
        BadLine{"until exited == true within 86400001", "at most 86400000"},
        BadLine{"click a..b", "not a clip path"}, BadLine{"click", "missing clip path"},
        BadLine{"drag level.md1", "missing clip path to drag to"},
        BadLine{"key home", "unknown key 'home'"},
        BadLine{"network maybe", "network takes 'on' or 'off'"}, BadLine{"press 1", "missing Y"},
        BadLine{"press 1 two", "Y must be a number"}, BadLine{"relaunch now", "unexpected 'now'"},
        BadLine{"print label", "missing clip path"},
        BadLine{"print sounds extra", "unexpected 'extra'"}, BadLine{"screenshot", "missing file"},
        BadLine{"expect ads == [[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]", "nest more than 16"}),
    [](const auto& p) { return escape::test::TestName_of(p.index, p.param.line); });

TEST(Scenario, test_lines_are_numbered_as_in_the_file_and_reading_stops_at_the_first_error) {
  Scenario ok = Scenario_parse("# start\r\n\r\nwait 10\r\nclick L1\n");
  // The message is read only when the check fails, which is just when there is an error to read.
  ASSERT_FALSE(ok.error) << ok.error->message;
  ASSERT_EQ(ok.steps.size(), 2u);
  EXPECT_EQ(ok.steps[0].line, 3);
  EXPECT_EQ(ok.steps[1].line, 4);
  EXPECT_EQ(ok.steps[1].path, "L1");

  Scenario bad = Scenario_parse("wait 10\n\nwait ten\nclik\n");
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->line, 3);
  EXPECT_EQ(bad.steps.size(), 1u);
}

}  // namespace
}  // namespace escape::run
