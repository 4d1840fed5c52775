// The banner band check: a control whose box reaches into the band is named with its place;
// what is not a control, what a window hides and what the control shows only later are not.
#include <gtest/gtest.h>

#include "platform/content_band.h"

namespace escape {
namespace {

// The root (800 x 480 stage) places the symbol of each case as "btn" or "deco"; the band is
// y 430..480. "Win" shows its content through a window y 0..430.
const char* kSymbols = R"(
    "Box": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 40, "h": 20}]},
    "Later": {"frames": 2, "draw": [{"shape": "rect", "x": 0, "y": 0, "w": 40, "h": 20},
                                    {"shape": "rect", "x": 0, "y": 0, "w": 40, "h": 90, "frames": [2, 2]}]},
    "HiddenTail": {"children": [{"name": "a", "symbol": "Box"},
                                {"name": "b", "symbol": "Box", "y": 60, "visible": false}]},
    "Win": {"clip": [0, 0, 100, 430], "children": [{"name": "btn", "symbol": "Box", "y": 420}]},
    "Deep": {"children": [{"name": "holder", "symbol": "Box", "y": 10,
                           "frames": [1, 1]}, {"name": "btn", "symbol": "Box", "y": 30}]})";

struct BandCase {
  const char* name;
  const char* root;     // the root's children
  const char* message;  // "" when nothing is in the band
};

class BandCheck : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandCheck, test_controls_reaching_into_the_band_are_named_with_their_box) {
  Library lib;
  std::string text =
      std::string(R"({"root": "R", "symbols": {"R": {"frames": 2, "labels": {"a1": 1, "a2": 2},
      "children": [)") +
      GetParam().root + "]}," + kSymbols + "}}";
  Library_loadText(lib, text, "lib.json");
  Library_validate(lib);
  LayoutRules rules{.isControl = [](const std::string& n) { return n == "btn"; },
                    .bandTop = 430,
                    .bandBottom = 480,
                    .leastControl = 0};
  std::vector<std::string> found = Content_layoutFaults(lib, rules).inBand;
  if (std::string(GetParam().message).empty()) {
    EXPECT_TRUE(found.empty()) << found.front();
  } else {
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandCheck,
    ::testing::Values(
        BandCase{"above_the_band", R"({"name": "btn", "symbol": "Box", "y": 410})", ""},
        BandCase{"touching_its_edge", R"({"name": "btn", "symbol": "Box", "y": 480})", ""},
        BandCase{"reaching_in", R"({"name": "btn", "symbol": "Box", "y": 412})",
                 "btn@a1: a control at y 412..432 reaches into the banner band y 430..480"},
        BandCase{"on_a_later_frame",
                 R"({"name": "btn", "symbol": "Box", "y": 440, "frames": [2, 2]})",
                 "btn@a2: a control at y 440..460 reaches into the banner band y 430..480"},
        BandCase{"hidden_as_placed",
                 R"({"name": "btn", "symbol": "Box", "y": 440, "visible": false})",
                 "btn@a1: a control at y 440..460 reaches into the banner band y 430..480"},
        BandCase{"scaled_into_it", R"({"name": "btn", "symbol": "Box", "y": 400, "scaleY": 2})",
                 "btn@a1: a control at y 400..440 reaches into the banner band y 430..480"},
        BandCase{"turned_into_it",
                 R"({"name": "btn", "symbol": "Box", "x": 100, "y": 400, "rotation": 90})",
                 "btn@a1: a control at y 400..440 reaches into the banner band y 430..480"},
        BandCase{"not_a_control", R"({"name": "deco", "symbol": "Box", "y": 440})", ""},
        BandCase{"inside_a_parent", R"({"name": "deco", "symbol": "Deep", "y": 400})",
                 "deco@a1.btn: a control at y 430..450 reaches into the banner band y 430..480"},
        BandCase{"cut_by_a_window", R"({"name": "deco", "symbol": "Win"})", ""},
        BandCase{"shown_only_later", R"({"name": "btn", "symbol": "Later", "y": 400})", ""},
        BandCase{"hidden_child_not_counted", R"({"name": "btn", "symbol": "HiddenTail", "y": 400})",
                 ""}),
    [](const ::testing::TestParamInfo<BandCase>& p) { return std::string(p.param.name); });

TEST(BandCheckNames, test_numbered_names_take_only_digits_between_prefix_and_suffix) {
  EXPECT_TRUE(Name_numbered("obj12_0", "obj", "_0"));
  EXPECT_TRUE(Name_numbered("m3", "m"));
  EXPECT_FALSE(Name_numbered("m3_1", "m"));
  EXPECT_FALSE(Name_numbered("m", "m"));
  EXPECT_FALSE(Name_numbered("obj_0", "obj", "_0"));
  EXPECT_FALSE(Name_numbered("md1x", "md"));
}

}  // namespace
}  // namespace escape
