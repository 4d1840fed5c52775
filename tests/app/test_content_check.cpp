// The content check: every need the library does not meet is named, with what is missing.
#include <gtest/gtest.h>

#include "platform/content_check.h"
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

struct NeedCase {
  ContentNeed need;
  const char* message;  // "" when met, else the whole message
};

class ContentCheck : public ::testing::TestWithParam<NeedCase> {};

TEST_P(ContentCheck, test_unmet_needs_name_the_path_and_the_fault) {
  Library lib;
  Library_loadText(lib, kLibrary, "lib.json");
  Library_validate(lib);
  ContentNeed need = GetParam().need;
  need.who = "test";
  std::vector<std::string> unmet = Content_check(lib, {need});
  if (std::string(GetParam().message).empty()) {
    EXPECT_TRUE(unmet.empty()) << need.path << ": " << unmet.front();
  } else {
    ASSERT_EQ(unmet.size(), 1u) << need.path;
    EXPECT_EQ(unmet[0], GetParam().message);
  }
}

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
  std::vector<std::string> unmet = Content_check(lib, {{.path = "x", .who = "shell"},
                                                       {.path = "btn", .who = "shell"},
                                                       {.path = "y", .who = "level 1"},
                                                       {.path = "x", .who = "shell"}});
  ASSERT_EQ(unmet.size(), 2u);
  EXPECT_EQ(unmet[0], "shell: x: symbol 'R' has no child 'x'");
  EXPECT_EQ(unmet[1], "level 1: y: symbol 'R' has no child 'y'");

  lib.root = "Gone";
  unmet = Content_check(lib, {{.path = "btn", .who = "shell"}});
  ASSERT_EQ(unmet.size(), 1u);
  EXPECT_EQ(unmet[0], "shell: btn: the root symbol 'Gone' is not defined");
}

}  // namespace
}  // namespace escape
