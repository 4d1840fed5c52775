// `escape check` on the shipped content with one rule of the player's bar broken: the check
// fails and names the fault, with the path and the frame, in the line the untouched content
// does not have. The edits are made to clips by the names the logic uses, so they hold whatever
// the art looks like.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/check.h"

namespace escape {
namespace {

const char* kRoom1 = "StartGameMc.MainGameMc1";

// The symbol placed at the dotted instance names from the root (the first placement of each).
Symbol& symbolAt(Library& lib, const std::string& dotted) {
  Symbol* s = &lib.symbols.at(lib.root);
  std::istringstream names(dotted);
  for (std::string name; std::getline(names, name, '.');) {
    auto c = std::find_if(s->children.begin(), s->children.end(),
                          [&](const Placement& p) { return p.name == name; });
    if (c == s->children.end()) throw std::out_of_range(dotted + ": no child " + name);
    s = &lib.symbols.at(c->symbol);
  }
  return *s;
}

Placement& placementAt(Library& lib, const std::string& parent, const std::string& name) {
  Symbol& s = symbolAt(lib, parent);
  for (Placement& p : s.children)
    if (p.name == name) return p;
  throw std::out_of_range(parent + ": no child " + name);
}

Shape box(double x, double y, double w, double h, Color fill = {90, 90, 90, 255}) {
  return {.kind = ShapeKind::Rect, .x = x, .y = y, .w = w, .h = h, .fill = fill};
}

Shape words(const std::string& text, double x, double y, double size) {
  return {.kind = ShapeKind::Text, .x = x, .y = y, .w = 200, .h = 40, .text = text, .size = size};
}

// A button of 30 x 30 for the controls to be swapped to.
void addTinyButton(Library& lib) {
  Symbol tiny{.name = "CheckTinyButton"};
  tiny.shapes.push_back(box(0, 0, 30, 30));
  lib.symbols[tiny.name] = tiny;
}

struct Broken {
  const char* name;
  std::function<void(Library&)> edit;
  const char* line;  // the line the check prints for it
};

class CheckShippedContent : public ::testing::TestWithParam<Broken> {
 protected:
  static std::vector<ContentNeed> needs() { return Check_needs(AppArgs_defaults()); }
  static int check(const Library& lib, std::string& out) {
    std::ostringstream printed;
    int status = Check_content(lib, needs(), printed);
    out = printed.str();
    return status;
  }
};

TEST_P(CheckShippedContent, test_a_broken_rule_fails_the_check_with_its_line) {
  std::unique_ptr<Library> lib = App_loadContent(AppArgs_defaults());
  std::string before, after;
  check(*lib, before);
  GetParam().edit(*lib);
  EXPECT_EQ(check(*lib, after), 1);
  std::string line = std::string(GetParam().line) + "\n";
  EXPECT_EQ(before.find(line), std::string::npos) << "the shipped content already has\n" << line;
  EXPECT_NE(after.find(line), std::string::npos) << "expected\n" << line << "found\n" << after;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CheckShippedContent,
    ::testing::Values(
        Broken{"control_in_the_band",
               [](Library& lib) {
                 addTinyButton(lib);
                 Placement& hint = placementAt(lib, kRoom1, "HINT_BTN");
                 hint.symbol = "CheckTinyButton";
                 hint.y = 440;
               },
               "StartGameMc@a5.MainGameMc1@a1.HINT_BTN@a1: a control at y 440..470 reaches into "
               "the banner band y 430..480"},
        Broken{"control_too_small",
               [](Library& lib) {
                 addTinyButton(lib);
                 placementAt(lib, kRoom1, "HOME_BTN").symbol = "CheckTinyButton";
               },
               "StartGameMc@a5.MainGameMc1@a1.HOME_BTN@a1: a control of 30 x 30 is under 44 x 44"},
        Broken{"text_too_small",
               [](Library& lib) {
                 symbolAt(lib, std::string(kRoom1) + ".Clip1")
                     .shapes.push_back(words("tiny words", 200, 200, 9));
               },
               "StartGameMc@a5.MainGameMc1@a1.Clip1@a1: the text \"tiny words\" is 9 px high, "
               "under 12 px"},
        Broken{"text_covered",
               [](Library& lib) {
                 lib.symbols["CheckTile"] =
                     Symbol{.name = "CheckTile", .shapes = {box(0, 0, 60, 30)}};
                 Symbol& scene = symbolAt(lib, std::string(kRoom1) + ".Clip1");
                 scene.shapes.push_back(words("read me", 200, 200, 20));
                 scene.children.push_back(
                     {.name = "check_tile", .symbol = "CheckTile", .x = 270, .y = 205});
               },
               "StartGameMc@a5.MainGameMc1@a1.Clip1@a1: the text \"read me\" is covered by "
               "StartGameMc@a5.MainGameMc1@a1.Clip1@a1.check_tile"},
        Broken{"view_with_nothing_to_see",
               [](Library& lib) {
                 Symbol& view = symbolAt(lib, std::string(kRoom1) + ".Clip1.m3.m3_1");
                 view.shapes = {box(0, 0, 800, 480), words("Nothing here", 30, 42, 20)};
                 view.children.clear();
               },
               "StartGameMc@a5.MainGameMc1@a1.Clip1@a1.m3.m3_1@a2: the view on frame 1 shows "
               "nothing but its background (rectangles and texts)"}),
    [](const auto& p) { return std::string(p.param.name); });

// The engine raises an opened spot above its scene, and the close-up window rests at "empty":
// neither the scene's later clips nor the window's first close-up cover the view's texts.
TEST_F(CheckShippedContent, test_the_stacking_of_the_engine_is_what_covers) {
  std::unique_ptr<Library> lib = App_loadContent(AppArgs_defaults());
  lib->symbols["CheckTile"] = Symbol{.name = "CheckTile", .shapes = {box(0, 0, 60, 30)}};
  std::string scenePath = std::string(kRoom1) + ".Clip1";
  Symbol& scene = symbolAt(*lib, scenePath);
  // The same place on the stage in the scene and in the spot's zoom view (which the spot places
  // back at the stage's corner), under a tile on top of the scene.
  Placement& spot = placementAt(*lib, scenePath, "m3");
  Placement& view = placementAt(*lib, scenePath + ".m3", "m3_1");
  ASSERT_EQ(spot.x + view.x, 0);
  ASSERT_EQ(spot.y + view.y, 0);
  scene.shapes.push_back(words("read me", 200, 200, 20));
  symbolAt(*lib, scenePath + ".m3.m3_1").shapes.push_back(words("read me", 200, 200, 20));
  scene.children.push_back({.name = "check_tile", .symbol = "CheckTile", .x = 270, .y = 205});
  std::string out;
  EXPECT_EQ(check(*lib, out), 1);
  std::string tile = " is covered by StartGameMc@a5.MainGameMc1@a1.Clip1@a1.check_tile\n";
  EXPECT_NE(out.find("Clip1@a1: the text \"read me\"" + tile), std::string::npos) << out;
  EXPECT_EQ(out.find("m3_1@a2: the text \"read me\""), std::string::npos) << out;
  EXPECT_EQ(out.find("covered by StartGameMc@a5.MainGameMc1@a1.IN_WIN_PAN"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace escape
