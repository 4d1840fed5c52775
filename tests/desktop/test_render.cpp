// The drawing code: where shapes land, how they blend, rotate, cut and stretch, texts, the glow
// and the screenshot file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/render/cover.h"
#include "platform/render/render.h"
#include "platform/render/rows.h"
#include "platform/render/tessellate.h"
#include "platform/stage.h"

namespace escape {
namespace {

// Stage 800 x 480 on a dark blue ground; every named child sits in its own area.
const char* kContent = R"({
  "frameRate": 10, "root": "Root",
  "symbols": {
    "Root": {"frames": 2,
      "draw": [{"shape": "rect", "x": 0, "y": 0, "w": 800, "h": 480, "fill": "#000040"},
               {"shape": "rect", "frames": [2, 2], "x": 700, "y": 400, "w": 50, "h": 50, "fill": "#ffff00"}],
      "children": [
        {"name": "box", "symbol": "Red", "x": 100, "y": 100},
        {"name": "half", "symbol": "HalfWhite", "x": 300, "y": 100},
        {"name": "turned", "symbol": "Bar", "x": 500, "y": 50, "rotation": 90},
        {"name": "ell", "symbol": "Ell", "x": 20, "y": 300},
        {"name": "win", "symbol": "Window", "x": 200, "y": 300},
        {"name": "label", "text": {"w": 200, "h": 40, "value": "Hello", "size": 24,
                                   "color": "#ffffff", "align": "right"}, "x": 400, "y": 300},
        {"name": "lit", "symbol": "Red", "x": 650, "y": 200},
        {"name": "hidden", "symbol": "Red", "x": 100, "y": 200, "visible": false}
      ]},
    "Red": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 100, "h": 50, "fill": "#ff0000"}]},
    "HalfWhite": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 100, "h": 50, "fill": "#ffffff80"}]},
    "Bar": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 100, "h": 20, "fill": "#00ff00"}]},
    "Ell": {"draw": [{"shape": "polygon", "points": [[0, 0], [100, 0], [100, 40], [40, 40], [40, 100], [0, 100]],
                      "fill": "#ff00ff"}]},
    "Window": {"clip": [0, 0, 50, 50],
               "children": [{"name": "big", "symbol": "BigBlue", "x": 0, "y": 0}]},
    "BigBlue": {"draw": [{"shape": "rect", "x": 0, "y": 0, "w": 150, "h": 150, "fill": "#0000ff"}]}
  }
})";

// A software canvas of any size with the renderer under test, filling rectangles through SDL or
// straight into the canvas (the parameter).
class Canvas : public ::testing::TestWithParam<bool> {
 protected:
  Canvas() {
    Library_loadText(lib, kContent, "test.json");
    Library_validate(lib);
    lib.fontPath = ESCAPE_TEST_FONT;
    stage = std::make_unique<Stage>(lib);
    root = stage->createRoot();
  }
  ~Canvas() override { release(); }
  void release() {
    renderer.reset();
    if (sw) SDL_DestroyRenderer(sw);
    if (surface) SDL_FreeSurface(surface);
    sw = nullptr, surface = nullptr;
  }
  void draw(int w = 800, int h = 480) {
    if (!surface || surface->w != w || surface->h != h) {
      release();
      surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      sw = SDL_CreateSoftwareRenderer(surface);
      renderer = std::make_unique<Renderer>(sw, lib.fontPath);
    }
    renderer->draw(*stage, w, h, GetParam() ? surface : nullptr);
    SDL_RenderFlush(sw);
  }
  Color at(int x, int y) const {
    uint32_t p = static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    Color c;
    SDL_GetRGBA(p, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  bool isGround(int x, int y) const { return at(x, y) == Color{0, 0, 0x40, 255}; }
  // How many pixels of a box differ from the ground.
  int inked(int x0, int y0, int w, int h) const {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += !isGround(x, y);
    return n;
  }

  Library lib;
  std::unique_ptr<Stage> stage;
  ClipPtr root;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sw = nullptr;
  std::unique_ptr<Renderer> renderer;
};

const Color kRed{255, 0, 0, 255};

TEST_P(Canvas, test_shapes_land_where_their_clips_stand) {
  draw();
  EXPECT_EQ(at(101, 101), kRed);
  EXPECT_EQ(at(198, 148), kRed);
  EXPECT_TRUE(isGround(98, 120));
  EXPECT_TRUE(isGround(150, 152));
  // Moving the clip moves its drawing.
  root->child("box")->setPosition(0, 0);
  draw();
  EXPECT_EQ(at(5, 5), kRed);
  EXPECT_TRUE(isGround(150, 120));
}

TEST_P(Canvas, test_stage_stretches_to_the_output_on_each_axis) {
  draw(1600, 240);  // twice as wide, half as high
  EXPECT_EQ(at(202, 51), kRed);
  EXPECT_EQ(at(396, 74), kRed);
  EXPECT_TRUE(isGround(198, 60));
  EXPECT_TRUE(isGround(300, 76));
}

TEST_P(Canvas, test_translucent_fill_blends_over_what_is_beneath) {
  draw();
  Color c = at(350, 125);
  // White at alpha 0x80 over (0, 0, 0x40).
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.g, 128, 2);
  EXPECT_NEAR(c.b, 128 + 0x40 / 2, 2);
}

TEST_P(Canvas, test_rotation_turns_the_drawing_about_the_clip_origin) {
  draw();
  // A 100 x 20 bar turned 90 degrees clockwise at (500, 50) covers x 480..500, y 50..150.
  EXPECT_EQ(at(490, 140), (Color{0, 255, 0, 255}));
  EXPECT_TRUE(isGround(550, 60));
  EXPECT_TRUE(isGround(490, 160));
}

TEST_P(Canvas, test_concave_polygon_leaves_its_notch_empty) {
  draw();
  Color magenta{255, 0, 255, 255};
  EXPECT_EQ(at(20 + 90, 300 + 20), magenta);  // the arm along the top
  EXPECT_EQ(at(20 + 20, 300 + 90), magenta);  // the arm down the side
  EXPECT_TRUE(isGround(20 + 70, 300 + 70));   // the notch
}

TEST_P(Canvas, test_clip_box_cuts_what_its_children_draw) {
  draw();
  EXPECT_EQ(at(225, 325), (Color{0, 0, 255, 255}));
  EXPECT_TRUE(isGround(260, 325));
  EXPECT_TRUE(isGround(225, 360));
}

TEST_P(Canvas, test_hidden_clips_and_other_frames_draw_nothing) {
  draw();
  EXPECT_TRUE(isGround(150, 225));  // `hidden`
  EXPECT_TRUE(isGround(725, 425));  // a drawing of frame 2 only
  root->child("hidden")->setVisible(true);
  root->stopAt(2);
  draw();
  EXPECT_EQ(at(150, 225), kRed);
  EXPECT_EQ(at(725, 425), (Color{255, 255, 0, 255}));
}

TEST_P(Canvas, test_text_field_draws_its_text_aligned_in_its_box) {
  draw();
  // Right-aligned "Hello" at 24 units in a 200 x 40 box at (400, 300): ink in the right part only.
  EXPECT_GT(inked(500, 300, 100, 40), 50);
  EXPECT_EQ(inked(400, 300, 100, 40), 0);
  // Changing the text changes the picture.
  root->child("label")->setText("");
  draw();
  EXPECT_EQ(inked(400, 300, 200, 40), 0);
  root->child("label")->setText("A much longer line");
  draw();
  EXPECT_GT(inked(400, 300, 100, 40), 50);
}

TEST_P(Canvas, test_glow_draws_a_green_halo_around_the_clip) {
  draw();
  // `lit` covers 650..750 x 200..250; just outside it is the ground until it glows.
  EXPECT_TRUE(isGround(647, 225));
  EXPECT_TRUE(isGround(700, 253));
  root->child("lit")->setGlow(Glow{});
  draw();
  for (auto [x, y] : {std::pair{647, 225}, {700, 253}, {752, 202}}) {
    Color c = at(x, y);
    EXPECT_GT(c.g, 100) << x << "," << y;
    EXPECT_LT(c.r, 60) << x << "," << y;
  }
  EXPECT_TRUE(isGround(700, 275));  // the halo fades out
  EXPECT_EQ(at(700, 225), kRed);    // and the clip still shows on top
}

TEST_P(Canvas, test_a_notice_shows_as_a_readable_line_across_the_top) {
  draw();
  EXPECT_EQ(inked(0, 0, 800, 26), 0);
  stage->showNotice("Your progress could not be saved.", "detail");
  draw();
  EXPECT_EQ(at(790, 3), (Color{110, 16, 16, 255}));  // the band
  int white = 0;                                     // and the text on it, light on dark
  for (int x = 8; x < 400; ++x)
    for (int y = 0; y < 26; ++y) white += at(x, y).r > 200 && at(x, y).g > 200;
  EXPECT_GT(white, 100);
  EXPECT_TRUE(isGround(400, 40));
  stage->clearNotice();
  draw();
  EXPECT_EQ(inked(0, 0, 800, 26), 0);
}

// A renderer keeps rows and cover from frame to frame: after changes, the next frame must be
// what a renderer that never drew before draws of the same stage, pixel for pixel.
TEST_P(Canvas, test_a_redrawn_stage_equals_a_fresh_drawing) {
  auto pixels = [&] {
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    return std::vector<uint32_t>(p, p + surface->h * surface->pitch / 4);
  };
  draw();
  const std::vector<std::function<void()>> changes = {
      [&] { root->child("box")->setPosition(0, 0); },
      [&] { root->child("half")->setPosition(90, 90); },   // over the moved box, translucent
      [&] { root->child("win")->setPosition(640, 180); },  // its cut over `lit`
      [&] { root->child("lit")->setGlow(Glow{}); },
      [&] { root->stopAt(2); },  // a shape of frame 2 only
      [&] { root->child("turned")->setRotation(45); },
      [&] { root->child("box")->setPosition(100, 100); },  // back where it stood first
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    draw();
    std::vector<uint32_t> kept = pixels();
    release();
    draw();
    EXPECT_EQ(kept, pixels()) << "after change " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Fills, Canvas, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "straight" : "through_sdl"; });

// Pixel rows of boxes: never overlapping, covering what the shape covers.
TEST(Rows, test_rows_cover_the_shape_once) {
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* name;
    RoundBox outer;
    std::optional<RoundBox> inner;
    double area;   // of the shape itself
    double slack;  // pixels the edges may gain or lose
    int rects;     // at most this many rectangles (runs of equal rows merge)
  };
  const Case cases[] = {
      {"whole-pixel rectangle", {10, 20, 110, 70}, {}, 100 * 50, 0, 1},
      {"fractional rectangle", {10.3, 20.6, 50.4, 40.2}, {}, 40.1 * 19.6, 60, 1},
      {"rounded rectangle", {0, 0, 200, 100, 20, 20}, {}, 200 * 100 - (4 - kPi) * 400, 80, 41},
      {"ellipse", {100, 100, 300, 200, 100, 50}, {}, kPi * 100 * 50, 150, 100},
      {"square outline", {8, 8, 112, 62}, RoundBox{12, 12, 108, 58}, 104 * 54 - 96 * 46, 0, 4},
      {"ellipse outline",
       {0, 0, 84, 44, 42, 22},
       RoundBox{4, 4, 80, 40, 38, 18},
       kPi * (42 * 22 - 38 * 18),
       150,
       44 * 2},
  };
  for (const Case& c : cases) {
    std::vector<SDL_Rect> rects;
    Rows_append(c.outer, c.inner ? &*c.inner : nullptr, -1000, 1000, rects);
    double area = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
      area += rects[i].w * rects[i].h;
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(SDL_HasIntersection(&rects[i], &rects[j])) << c.name << " " << i << " " << j;
    }
    EXPECT_NEAR(area, c.area, c.slack) << c.name;
    EXPECT_LE(static_cast<int>(rects.size()), c.rects) << c.name;
  }
  // Only the rows asked for.
  std::vector<SDL_Rect> rows;
  Rows_append({0, 0, 50, 100, 10, 10}, nullptr, 30, 60, rows);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().y, 30);
  EXPECT_EQ(rows.back().y + rows.back().h, 60);
}

// What the cover says is hidden must lie under the rectangles added, pixel for pixel; and a box
// inside one large rectangle, or across cells that larger ones fill, is hidden.
TEST(Cover, test_cover_hides_only_what_opaque_rectangles_cover) {
  Cover cover;
  cover.reset(800, 480);
  EXPECT_FALSE(cover.hides({10, 10, 5, 5}));
  cover.add({100, 100, 300, 200});
  cover.add({400, 100, 100, 200});  // beside it: together 100..500
  struct Case {
    SDL_Rect r;
    bool hidden;
  };
  const Case cases[] = {
      {{150, 150, 50, 50}, true},   // inside the first
      {{380, 120, 60, 100}, true},  // across both, in cells each fills
      {{99, 150, 10, 10}, false},   // one column out
      {{450, 250, 20, 51}, false},  // one row out
      {{600, 100, 10, 10}, false},  // elsewhere
      {{790, 470, 20, 20}, false},  // past the output
  };
  for (const Case& c : cases)
    EXPECT_EQ(cover.hides(c.r), c.hidden) << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h;

  // Many rectangles at random, more than a cell keeps: never a box hidden that shows a pixel.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(-20, 820), size(1, 300);
  cover.reset(800, 480);
  std::vector<uint8_t> painted(800 * 480, 0);
  for (int i = 0; i < 300; ++i) {
    SDL_Rect r{pos(rng), pos(rng) * 480 / 800, size(rng), size(rng)};
    cover.add(r);
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, 480); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, 800); ++x) painted[y * 800 + x] = 1;
  }
  int hiddenBoxes = 0;
  for (int i = 0; i < 2000; ++i) {
    SDL_Rect q{pos(rng), pos(rng) * 480 / 800, size(rng) / 4 + 1, size(rng) / 4 + 1};
    if (!cover.hides(q)) continue;
    ++hiddenBoxes;
    for (int y = q.y; y < q.y + q.h; ++y)
      for (int x = q.x; x < q.x + q.w; ++x)
        ASSERT_TRUE(painted[y * 800 + x]) << "pixel " << x << "," << y << " shows";
  }
  EXPECT_GT(hiddenBoxes, 100);  // the test saw hidden boxes at all
}

TEST(Tessellate, test_polygon_triangles_cover_its_area_once) {
  struct Case {
    const char* name;
    std::vector<Point> pts;
    double area;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
      {"square, other winding", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},
      {"L shape", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 64},
      {"arrow", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}, 35},
      {"collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
  };
  for (const Case& c : cases) {
    std::vector<int> tri = Tessellate_polygon(c.pts);
    ASSERT_EQ(tri.size() % 3, 0u) << c.name;
    double sum = 0;
    for (size_t i = 0; i < tri.size(); i += 3) {
      Point a = c.pts[tri[i]], b = c.pts[tri[i + 1]], d = c.pts[tri[i + 2]];
      sum += std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
    }
    EXPECT_NEAR(sum, c.area, 1e-9) << c.name;
  }
}

TEST(Screenshot, test_screenshot_writes_the_stage_at_its_own_size) {
  Library lib;
  Library_loadText(lib, kContent, "test.json");
  Library_validate(lib);
  lib.fontPath = ESCAPE_TEST_FONT;
  Stage stage(lib);
  stage.createRoot();
  auto file =
      std::filesystem::temp_directory_path() / ("escape_shot_" + std::to_string(getpid()) + ".png");
  ASSERT_EQ(Render_screenshot(stage, file.string()), "");
  SDL_Surface* png = IMG_Load(file.string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 800);
  EXPECT_EQ(png->h, 480);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  Color c;
  SDL_GetRGBA(static_cast<uint32_t*>(argb->pixels)[120 * argb->pitch / 4 + 150], argb->format, &c.r,
              &c.g, &c.b, &c.a);
  EXPECT_EQ(c, kRed);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(png);
  std::filesystem::remove(file);
  EXPECT_NE(Render_screenshot(stage, "/nonexistent-dir/x.png"), "");
}

}  // namespace
}  // namespace escape
