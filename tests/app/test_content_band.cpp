// The player's bar for the layout: each rule names what breaks it with its path (and frames);
// what the rule spares (what is not a control, what a window hides, what is shown only later,
// what a page or a raised view takes out of sight, what a cover does not reach) is not named.
#include <gtest/gtest.h>

#include "platform/content_band.h"

namespace escape {
namespace {

// The root (800 x 480 stage, frames "a1" and "a2") places the symbols of each case. Controls
// are named "btn", views "view", drop areas "drop"; "lift" is raised above its siblings on its
// frame 2 and on, and "win" rests at its label "rest". The band is y 430..480.
const char* kSymbols = R"(
    "Box": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 40, "h": 20}]},
    "Big": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 60, "h": 50}]},
    "Later": {"frames": 2, "draw": [{"shape": "rect", "x": 0, "y": 0, "w": 40, "h": 20},
                                    {"shape": "rect", "x": 0, "y": 0, "w": 40, "h": 90, "frames": [2, 2]}]},
    "HiddenTail": {"children": [{"name": "a", "symbol": "Box"},
                                {"name": "b", "symbol": "Box", "y": 60, "visible": false}]},
    "Win": {"clip": [0, 0, 100, 430], "children": [{"name": "btn", "symbol": "Box", "y": 420}]},
    "Slit": {"clip": [0, 0, 100, 30], "children": [{"name": "btn", "symbol": "Big"}]},
    "Parked": {"clip": [0, 0, 100, 100], "children": [{"name": "btn", "symbol": "Box", "y": 200}]},
    "Deep": {"children": [{"name": "holder", "symbol": "Box", "y": 10,
                           "frames": [1, 1]}, {"name": "btn", "symbol": "Box", "y": 30}]},
    "Words": {"draw": [{"shape": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": "Hi there", "size": 11}]},
    "Twelve": {"draw": [{"shape": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": "Hi", "size": 12}]},
    "Twenty": {"draw": [{"shape": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": "Hi", "size": 20}]},
    "Blank": {"draw": [{"shape": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": " ", "size": 5},
                       {"shape": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": "x", "size": 5,
                        "color": "#ffffff00"}]},
    "Anim": {"frames": 3, "draw": [{"shape": "text", "x": 0, "y": 0, "w": 50, "h": 20, "text": "go", "size": 8, "frames": 2},
                                   {"shape": "text", "x": 0, "y": 0, "w": 50, "h": 20, "text": "go", "size": 8, "frames": 3}]},
    "Label": {"draw": [{"shape": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": "Read me", "size": 20}]},
    "Tiled": {"draw": [{"shape": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": "Read me", "size": 20}],
              "children": [{"name": "tile", "symbol": "Box", "x": 80, "y": 10}]},
    "Pair": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 40, "h": 40},
                      {"shape": "rect", "x": 160, "y": 0, "w": 40, "h": 40}]},
    "Spot": {"frames": 2, "children": [{"name": "inner", "symbol": "Label", "frames": 2}]},
    "Shade": {"frames": 2, "labels": {"rest": 2},
              "draw": [{"shape": "rect", "x": 0, "y": 0, "w": 300, "h": 100, "frames": 1}]},
    "Page": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480}]},
    "EmptyView": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480, "fill": "#202020"},
                           {"shape": "text", "x": 0, "y": 0, "w": 800, "h": 40, "text": "Shelf", "size": 20}]},
    "DrawnView": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480, "fill": "#202020"},
                           {"shape": "ellipse", "x": 100, "y": 100, "w": 50, "h": 50, "fill": "#a0a0a0"}]},
    "DarkView": {"draw": [{"shape": "ellipse", "x": 100, "y": 100, "w": 50, "h": 50, "fill": "#a0a0a0"},
                          {"shape": "rect", "x": 50, "y": 50, "w": 300, "h": 300, "fill": "#000000"}]},
    "DimView": {"draw": [{"shape": "ellipse", "x": 100, "y": 100, "w": 50, "h": 50, "fill": "#a0a0a0"},
                         {"shape": "rect", "x": 50, "y": 50, "w": 300, "h": 300, "fill": "#00000080"}]},
    "DropView": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480}],
                 "children": [{"name": "drop", "symbol": "Box"}]},
    "ThingView": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480}],
                  "children": [{"name": "thing", "symbol": "Box"}]},
    "HiddenThingView": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480}],
                        "children": [{"name": "thing", "symbol": "Box", "visible": false}]},
    "LaterView": {"frames": 2, "draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480},
                                        {"shape": "ellipse", "x": 9, "y": 9, "w": 9, "h": 9, "frames": 2}]})";

using Faults = std::vector<std::string> LayoutFaults::*;

// One layout and what a single rule says of it. Other rules may find faults in the same layout;
// they are not looked at.
struct LayoutCase {
  const char* name;
  // A pointer to one of the lists in LayoutFaults, so that one test body serves every rule.
  Faults kind;          // the rule the case is about
  // One or more JSON placements separated by commas, without the brackets. Their order matters: a
  // later one lies above an earlier one.
  std::string root;     // the root's children
  // Compared as a whole, so the path, the frame label and the rounding of the numbers are part of
  // what is tested.
  const char* message;  // "" when the rule finds nothing
};

class LayoutCheck : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCheck, test_what_breaks_a_rule_is_named_with_its_path) {
  Library lib;
  std::string text =
      std::string(R"({"root": "R", "symbols": {"R": {"frames": 2, "labels": {"a1": 1, "a2": 2},
      "children": [)") +
      GetParam().root + "]}," + kSymbols + "}}";
  Library_loadText(lib, text, "lib.json");
  Library_validate(lib);
  // Stands in for the game's logic by matching instance names, not symbol names: the same "Box" is
  // a control when placed as "btn" and decoration when placed as "deco". "lift" is raised from its
  // frame 2 on, and "win" is judged at its label "rest" instead of its first frame; an empty label
  // means the clip has no such resting place.
  LayoutRules rules{
      .isControl = [](const std::string& n) { return n == "btn"; },
      .isView = [](const std::string& n) { return n == "view"; },
      .isDropArea = [](const std::string& n) { return n == "drop"; },
      .raised = [](const std::string& n, int frame) { return n == "lift" && frame >= 2; },
      .restLabel = [](const std::string& n) { return n == "win" ? "rest" : ""; },
      .bandTop = 430,
      .bandBottom = 480};
  // The call binds before `.*`, so this picks one list out of the result. That keeps cases apart:
  // the 40 x 20 button of "above_the_band" is also under the smallest control size, but that fault
  // lands in another list.
  std::vector<std::string> found = Content_layoutFaults(lib, rules).*GetParam().kind;
  if (std::string(GetParam().message).empty()) {
    EXPECT_TRUE(found.empty()) << found.front();
  } else {
    // Exactly one, so a fault reported a second time for another frame or path fails the case as
    // well.
    ASSERT_EQ(found.size(), 1u) << found.front();
    EXPECT_EQ(found[0], GetParam().message);
  }
}

// Short names for the tables below. The band rule looks at where a control ends up on the stage,
// after the scaling, turning and offsets of its parents and after being cut by a window.
constexpr Faults kBand = &LayoutFaults::inBand;
// Measured on the stage too, and on the part a window leaves visible; one side under 44 is enough
// to break the rule.
constexpr Faults kControl = &LayoutFaults::smallControl;
// Judges the size of the letters, not the height of the box around them, and takes hidden texts
// into account because they may be shown later.
constexpr Faults kText = &LayoutFaults::smallText;
// Needs a text and something above it to be in sight on the same frame, and compares the letters
// with the drawn shapes, so empty parts of a box on either side do not count.
constexpr Faults kCovered = &LayoutFaults::coveredText;
// Rectangles and texts count as background here; another kind of drawing or a visible child that
// is no drop area makes a view worth looking at.
constexpr Faults kView = &LayoutFaults::emptyView;

// Box is 40 x 20, so at y 410 it ends at 430 and just touches the band, which is allowed, while
// 412 reaches in by 2. Scaled by 2 from 400 it ends at 440; turned by 90 degrees its width of 40
// becomes its height, with the same end. In "cut_by_a_window" the button spans 420..440 but the
// window stops at 430. A control hidden as placed still counts, whereas a hidden child inside a
// control does not. "Later" grows to 90 high on its second frame, and is judged by its first.
INSTANTIATE_TEST_SUITE_P(
    Band, LayoutCheck,
    ::testing::Values(
        LayoutCase{"above_the_band", kBand, R"({"name": "btn", "symbol": "Box", "y": 410})", ""},
        LayoutCase{"touching_its_edge", kBand, R"({"name": "btn", "symbol": "Box", "y": 480})", ""},
        LayoutCase{"reaching_in", kBand, R"({"name": "btn", "symbol": "Box", "y": 412})",
                   "btn@a1: a control at y 412..432 reaches into the banner band y 430..480"},
        LayoutCase{"on_a_later_frame", kBand,
                   R"({"name": "btn", "symbol": "Box", "y": 440, "frames": [2, 2]})",
                   "btn@a2: a control at y 440..460 reaches into the banner band y 430..480"},
        LayoutCase{"hidden_as_placed", kBand,
                   R"({"name": "btn", "symbol": "Box", "y": 440, "visible": false})",
                   "btn@a1: a control at y 440..460 reaches into the banner band y 430..480"},
        LayoutCase{"scaled_into_it", kBand,
                   R"({"name": "btn", "symbol": "Box", "y": 400, "scaleY": 2})",
                   "btn@a1: a control at y 400..440 reaches into the banner band y 430..480"},
        LayoutCase{"turned_into_it", kBand,
                   R"({"name": "btn", "symbol": "Box", "x": 100, "y": 400, "rotation": 90})",
                   "btn@a1: a control at y 400..440 reaches into the banner band y 430..480"},
        LayoutCase{"not_a_control", kBand, R"({"name": "deco", "symbol": "Box", "y": 440})", ""},
        LayoutCase{"inside_a_parent", kBand, R"({"name": "deco", "symbol": "Deep", "y": 400})",
                   "deco@a1.btn: a control at y 430..450 reaches into the banner band y 430..480"},
        LayoutCase{"cut_by_a_window", kBand, R"({"name": "deco", "symbol": "Win"})", ""},
        LayoutCase{"shown_only_later", kBand, R"({"name": "btn", "symbol": "Later", "y": 400})",
                   ""},
        LayoutCase{"hidden_child_not_counted", kBand,
                   R"({"name": "btn", "symbol": "HiddenTail", "y": 400})", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The limit itself passes: 40 x 1.1 and 20 x 2.2 both give 44. Big is 60 x 50, and halving its
// width to 30 fails it although its height is enough. Slit shows the upper 30 of Big's 50, so the
// size reported is 60 x 30. The button in Parked starts at 200, below a window that ends at 100;
// with nothing of it visible there is no size to judge.
INSTANTIATE_TEST_SUITE_P(
    ControlSize, LayoutCheck,
    ::testing::Values(
        LayoutCase{"big_enough", kControl, R"({"name": "btn", "symbol": "Big", "x": 9})", ""},
        LayoutCase{"too_low", kControl, R"({"name": "btn", "symbol": "Box"})",
                   "btn@a1: a control of 40 x 20 is under 44 x 44"},
        LayoutCase{"scaled_down", kControl,
                   R"({"name": "btn", "symbol": "Big", "scaleX": 0.5, "frames": [2, 2]})",
                   "btn@a2: a control of 30 x 50 is under 44 x 44"},
        LayoutCase{"scaled_up", kControl, R"({"name": "btn", "symbol": "Box", "scaleX": 1.1,
                                              "scaleY": 2.2})",
                   ""},
        LayoutCase{"cut_by_a_window", kControl, R"({"name": "deco", "symbol": "Slit"})",
                   "deco@a1.btn: a control of 60 x 30 is under 44 x 44"},
        LayoutCase{"parked_outside_its_window", kControl, R"({"name": "deco", "symbol": "Parked"})",
                   ""},
        LayoutCase{"not_a_control", kControl, R"({"name": "deco", "symbol": "Box"})", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The height is the font size times the scale along the letters' own height: 20 x 0.45 is 9, while
// scaleX leaves it at 20. Turning comes on top of that, so a text turned by 90 degrees with scaleY
// 0.5 is 10 px high although its letters now run down the stage. A text of exactly 12 passes.
// Blank holds a lone space and letters of zero alpha, which nobody can read, so their size of 5 is
// spared. Anim repeats one text on frames 2 and 3, and the two are joined in one message.
INSTANTIATE_TEST_SUITE_P(
    TextSize, LayoutCheck,
    ::testing::Values(
        LayoutCase{"too_small", kText, R"({"name": "deco", "symbol": "Words"})",
                   "deco@a1: the text \"Hi there\" is 11 px high, under 12 px"},
        LayoutCase{"just_enough", kText, R"({"name": "deco", "symbol": "Twelve"})", ""},
        LayoutCase{"scaled_down", kText,
                   R"({"name": "deco", "symbol": "Twenty", "scaleY": 0.45, "frames": [2, 2]})",
                   "deco@a2: the text \"Hi\" is 9 px high, under 12 px"},
        LayoutCase{"scaled_across_only", kText,
                   R"({"name": "deco", "symbol": "Twenty", "scaleX": 0.3})", ""},
        LayoutCase{"turned_and_scaled", kText,
                   R"({"name": "deco", "symbol": "Twenty", "rotation": 90, "scaleY": 0.5})",
                   "deco@a1: the text \"Hi\" is 10 px high, under 12 px"},
        LayoutCase{"hidden_is_read_when_shown", kText,
                   R"({"name": "deco", "symbol": "Words", "visible": false})",
                   "deco@a1: the text \"Hi there\" is 11 px high, under 12 px"},
        LayoutCase{"a_text_field", kText,
                   R"({"name": "deco", "text": {"w": 50, "h": 20, "size": 10}})",
                   "deco@a1: the text field is 10 px high, under 12 px"},
        LayoutCase{"blank_or_unseen_letters", kText, R"({"name": "deco", "symbol": "Blank"})", ""},
        LayoutCase{"frames_joined", kText, R"({"name": "deco", "symbol": "Anim"})",
                   "deco@a1: the text \"go\" on frames 2..3 is 8 px high, under 12 px"}),
    [](const auto& p) { return std::string(p.param.name); });

// "Read me" at 20 px in a 200 x 40 box: its letters take about x 58..142, y 8..32. `overLabel`
// places it first, then `later`.
std::string overLabel(const std::string& later) {
  // Ends the first placement with a comma, so `later` must hold at least one placement; coming
  // second in the list is what puts it on top.
  return R"({"name": "deco", "symbol": "Label"}, )" + later;
}

// A Box at x 100, y 10 lies over the letters; at x 155 it is still within the text's box but past
// their end at 142. Pair's outline spans 0..200, yet its two squares stop at 40 and start at 160.
// A second Label at x 60 has letters from about 118 and covers; at x 150 they start near 208. A
// Box at y 29 overlaps the last 3 px, which is let pass. "win" rests on the frame where Shade
// draws nothing, while "shade" stays on its first. A page hides the whole text, so nothing above
// it is reported. A text field counts by its box.
INSTANTIATE_TEST_SUITE_P(
    TextCovered, LayoutCheck,
    ::testing::Values(
        LayoutCase{"by_its_own_child", kCovered, R"({"name": "deco", "symbol": "Tiled"})",
                   "deco@a1: the text \"Read me\" is covered by deco@a1.tile"},
        LayoutCase{"by_a_later_sibling", kCovered,
                   overLabel(R"({"name": "other", "symbol": "Box", "x": 100, "y": 10})"),
                   "deco@a1: the text \"Read me\" is covered by other@a1"},
        LayoutCase{"by_a_sibling_of_a_parent", kCovered,
                   R"({"name": "deco", "symbol": "Spot", "frames": [1, 2]},
                      {"name": "other", "symbol": "Box", "x": 100, "y": 10})",
                   "deco@a1.inner: the text \"Read me\" is covered by other@a1"},
        LayoutCase{"an_earlier_sibling_lies_beneath", kCovered,
                   R"({"name": "other", "symbol": "Box", "x": 100, "y": 10},
                      {"name": "deco", "symbol": "Label"})",
                   ""},
        LayoutCase{"beside_the_letters_in_the_box", kCovered,
                   overLabel(R"({"name": "other", "symbol": "Box", "x": 155, "y": 10})"), ""},
        LayoutCase{"between_the_drawings_of_a_sibling", kCovered,
                   overLabel(R"({"name": "other", "symbol": "Pair"})"), ""},
        LayoutCase{"by_the_letters_of_a_later_text", kCovered,
                   overLabel(R"({"name": "other", "symbol": "Label", "x": 60, "y": 5})"),
                   "deco@a1: the text \"Read me\" is covered by other@a1"},
        LayoutCase{"beside_the_letters_of_a_later_text", kCovered,
                   overLabel(R"({"name": "other", "symbol": "Label", "x": 150, "y": 5})"), ""},
        LayoutCase{"grazing_the_letters", kCovered,
                   overLabel(R"({"name": "other", "symbol": "Box", "x": 100, "y": 29})"), ""},
        LayoutCase{
            "hidden_sibling", kCovered,
            overLabel(R"({"name": "other", "symbol": "Box", "x": 100, "y": 10, "visible": false})"),
            ""},
        LayoutCase{"on_another_frame", kCovered,
                   R"({"name": "deco", "symbol": "Label", "frames": 1},
                      {"name": "other", "symbol": "Box", "x": 100, "y": 10, "frames": 2})",
                   ""},
        LayoutCase{"raised_above_its_siblings", kCovered,
                   R"({"name": "lift", "symbol": "Spot", "frames": [1, 2]},
                      {"name": "other", "symbol": "Box", "x": 100, "y": 10})",
                   ""},
        LayoutCase{"as_the_logic_leaves_it", kCovered,
                   overLabel(R"({"name": "win", "symbol": "Shade"})"), ""},
        LayoutCase{"as_created", kCovered, overLabel(R"({"name": "shade", "symbol": "Shade"})"),
                   "deco@a1: the text \"Read me\" is covered by shade@a1"},
        LayoutCase{"under_a_page", kCovered,
                   R"({"name": "deco", "symbol": "Label", "frames": [1, 2]},
                      {"name": "page", "symbol": "Page", "frames": 2},
                      {"name": "other", "symbol": "Box", "x": 100, "y": 10, "frames": 2})",
                   ""},
        LayoutCase{"off_the_stage", kCovered,
                   R"({"name": "deco", "symbol": "Label", "y": -800},
                      {"name": "other", "symbol": "Box", "x": 100, "y": -790})",
                   ""},
        LayoutCase{"a_text_field", kCovered,
                   R"({"name": "deco", "text": {"w": 100, "h": 30, "size": 14}},
                      {"name": "other", "symbol": "Box", "x": 90, "y": 20})",
                   "deco@a1: the text field is covered by other@a1"}),
    [](const auto& p) { return std::string(p.param.name); });

// The "@" label is the root's frame, while "on frame 1" is the view's own, hence "view@a2" with
// frame 1. In DarkView an opaque rectangle drawn later covers 50..350 and hides the ellipse at
// 100..150; in DimView the same rectangle is half transparent and the ellipse still counts.
// ThingView passes although its child draws a mere rectangle, because a placed child counts as a
// thing; a drop area or a hidden child does not. LaterView draws its ellipse on frame 2, too late
// for the frame that is judged.
INSTANTIATE_TEST_SUITE_P(
    EmptyView, LayoutCheck,
    ::testing::Values(
        LayoutCase{"boxes_and_words", kView, R"({"name": "view", "symbol": "EmptyView"})",
                   "view@a1: the view on frame 1 shows nothing but its background (rectangles "
                   "and texts)"},
        LayoutCase{"a_picture", kView, R"({"name": "view", "symbol": "DrawnView"})", ""},
        LayoutCase{"picture_beneath_an_opaque_cover", kView,
                   R"({"name": "view", "symbol": "DarkView", "frames": 2})",
                   "view@a2: the view on frame 1 shows nothing but its background (rectangles "
                   "and texts)"},
        LayoutCase{"picture_beneath_a_dim_cover", kView, R"({"name": "view", "symbol": "DimView"})",
                   ""},
        LayoutCase{"only_a_drop_area", kView, R"({"name": "view", "symbol": "DropView"})",
                   "view@a1: the view on frame 1 shows nothing but its background (rectangles "
                   "and texts)"},
        LayoutCase{"a_thing_in_it", kView, R"({"name": "view", "symbol": "ThingView"})", ""},
        LayoutCase{"a_hidden_thing", kView, R"({"name": "view", "symbol": "HiddenThingView"})",
                   "view@a1: the view on frame 1 shows nothing but its background (rectangles "
                   "and texts)"},
        LayoutCase{"a_picture_only_later", kView, R"({"name": "view", "symbol": "LaterView"})",
                   "view@a1: the view on frame 1 shows nothing but its background (rectangles "
                   "and texts)"},
        LayoutCase{"not_a_view", kView, R"({"name": "deco", "symbol": "EmptyView"})", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The content's logic finds clips by such names, so a loose match would give one clip the part of
// another.
TEST(LayoutCheckNames, test_numbered_names_take_only_digits_between_prefix_and_suffix) {
  EXPECT_TRUE(Name_numbered("obj12_0", "obj", "_0"));
  // Without a suffix the digits have to run to the end of the name.
  EXPECT_TRUE(Name_numbered("m3", "m"));
  // The underscore is no digit. This keeps a spot such as "m3" apart from the view "m3_1" inside
  // it.
  EXPECT_FALSE(Name_numbered("m3_1", "m"));
  // At least one digit is required.
  EXPECT_FALSE(Name_numbered("m", "m"));
  // Prefix and suffix both fit, but nothing is left between them; the 0 belongs to the suffix.
  EXPECT_FALSE(Name_numbered("obj_0", "obj", "_0"));
  // A digit after the prefix is not enough when something else follows it.
  EXPECT_FALSE(Name_numbered("md1x", "md"));
}

}  // namespace
}  // namespace escape
