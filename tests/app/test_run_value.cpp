// Comparing and writing query values: numbers by value, lists element by element.
#include <gtest/gtest.h>

#include "app/run_value.h"
#include "support/test_names.h"

namespace escape::run {
namespace {

// Both values are JSON text, so a quoted "3" is a string and a bare 3 a number.
struct Compare {
  const char* found;
  Op op;
  const char* expected;
  bool holds;
};

class ValueCompare : public ::testing::TestWithParam<Compare> {};

TEST_P(ValueCompare, test_condition_holds_as_a_person_reads_it) {
  const Compare& c = GetParam();
  // The found value is the left operand: 5 Gt 3 asks whether 5 > 3.
  EXPECT_EQ(Value_holds(Json::parse(c.found), c.op, Json::parse(c.expected)), c.holds)
      << c.found << " vs " << c.expected;
}

// Numbers match within a small tolerance, which also widens Ge: 3 passes against 3.0000000000001,
// while 0.31 is still not 0.3. Types are not converted, so true is not 1, and ordering a string
// against a number is false, not an error. Lists need equal lengths and matching elements at every
// depth.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueCompare,
    ::testing::Values(
        Compare{"3", Op::Eq, "3.0", true}, Compare{"0.30000000000000004", Op::Eq, "0.3", true},
        Compare{"0.31", Op::Eq, "0.3", false}, Compare{"3", Op::Eq, "\"3\"", false},
        Compare{"true", Op::Eq, "1", false}, Compare{"1", Op::Eq, "true", false},
        Compare{"\"a\"", Op::Eq, "\"a\"", true}, Compare{"\"a\"", Op::Ne, "\"b\"", true},
        Compare{"[1, 2]", Op::Eq, "[1.0, 2]", true}, Compare{"[1, [2]]", Op::Eq, "[1, [3]]", false},
        Compare{"[1]", Op::Eq, "[1, 2]", false}, Compare{"[]", Op::Eq, "[]", true},
        Compare{"\"\"", Op::Eq, "[]", false}, Compare{"[\"\", 0, 1]", Op::Eq, "[\"\", 0, 1]", true},
        Compare{"5", Op::Gt, "3", true}, Compare{"3", Op::Gt, "3", false},
        Compare{"\"5\"", Op::Gt, "3", false}, Compare{"3", Op::Le, "3", true},
        Compare{"3", Op::Lt, "3", false}, Compare{"2.9", Op::Lt, "3", true},
        Compare{"3", Op::Ge, "3.0000000000001", true}, Compare{"3", Op::Ne, "4", true},
        Compare{"3", Op::Ne, "3", false}),
    [](const auto& p) {
      // The operator is not part of the name, and "3" against "3" occurs with several operators;
      // gtest needs unique names, so the index goes in too.
      return escape::test::TestName_of(p.index,
                                       std::string(p.param.found) + " " + p.param.expected);
    });

// The rule also holds for numbers inside nested lists, where 0.0 becomes 0. Strings keep their
// JSON quotes and escapes.
TEST(ValueFormat, test_whole_numbers_are_written_without_a_fraction) {
  EXPECT_EQ(Value_format(Json(3.0)), "3");
  EXPECT_EQ(Value_format(Json(-800.0)), "-800");
  EXPECT_EQ(Value_format(Json(2.5)), "2.5");
  EXPECT_EQ(Value_format(Json::parse(R"([1.0, "a", true, [0.0, ""]])")), R"([1,"a",true,[0,""]])");
  EXPECT_EQ(Value_format(Json("say \"hi\"")), R"("say \"hi\"")");
}

}  // namespace
}  // namespace escape::run
