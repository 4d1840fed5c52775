#include "platform/render/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/tessellate.h"
#include "platform/render/text_cache.h"
#include "platform/sdl_api/sdl_api.h"
#include "platform/stage.h"

// A frame is drawn in two steps: the tree is walked into a draw list in output pixels, then the
// list drops what would be painted over and sends the rest to SDL (see draw_list.h). Upright
// rectangles, rounded or not, ellipses and their outlines become pixel rectangles, which a
// software renderer fills far faster than triangles; polygons, lines, turned shapes and the
// glow are triangles; texts are pictures from the text cache.

namespace escape {

namespace {

SDL_Color sdlColor(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Whether the transform keeps rectangles upright (scale and move only, no mirroring).
bool upright(const Transform& t) {
  return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
}

}  // namespace

struct Renderer::Impl {
  Impl(SDL_Renderer* r, const std::string& fontPath) : sdl(r), text(r, fontPath) {}

  SDL_Renderer* sdl;
  TextCache text;
  const Library* library = nullptr;  // the one `meshes` was built from
  std::unordered_map<const Shape*, ShapeMesh> meshes;
  DrawList list;
  double sx = 1, sy = 1;  // stage to output

  void mesh(const Mesh& m, const Transform& t, Color color) {
    if (m.empty() || color.a == 0) return;
    int base = -1;
    SDL_Color c = sdlColor(color);
    for (Point p : m.points) {
      Point o = t.apply(p);
      int v = list.vertex(o.x, o.y, c);
      if (base < 0) base = v;
    }
    list.triangles(base, m.indices);
  }

  // A band between two nested rectangles (x0, y0, x1, y1), its colour fading from inside out.
  void ring(const double (&in)[4], const double (&out)[4], SDL_Color cin, SDL_Color cout) {
    int base = -1;
    const double* r[2] = {in, out};
    for (int k = 0; k < 2; ++k) {
      SDL_Color c = k == 0 ? cin : cout;
      int v = list.vertex(r[k][0], r[k][1], c);
      if (base < 0) base = v;
      list.vertex(r[k][2], r[k][1], c);
      list.vertex(r[k][2], r[k][3], c);
      list.vertex(r[k][0], r[k][3], c);
    }
    static const std::vector<int> band = [] {
      std::vector<int> v;
      for (int i = 0; i < 4; ++i) {
        int a = i, b = (i + 1) % 4;
        v.insert(v.end(), {a, a + 4, b, b, a + 4, b + 4});
      }
      return v;
    }();
    list.triangles(base, band);
  }

  // The highlight: a soft halo around the clip's bounds, beneath the clip.
  void glow(const Clip& c, const Glow& g) {
    Rect b = c.stageBounds();
    if (b.empty()) return;
    double gx = std::max(g.blurX, 4.0) * sx, gy = std::max(g.blurY, 4.0) * sy;
    double in[4] = {b.x * sx, b.y * sy, (b.x + b.w) * sx, (b.y + b.h) * sy};
    double mid[4] = {in[0] - gx * 0.4, in[1] - gy * 0.4, in[2] + gx * 0.4, in[3] + gy * 0.4};
    double out[4] = {in[0] - gx, in[1] - gy, in[2] + gx, in[3] + gy};
    auto alpha = [&](double f) {
      return static_cast<uint8_t>(std::clamp(g.color.a * g.strength * 0.4 * f, 0.0, 255.0));
    };
    SDL_Color c0 = sdlColor(g.color), c1 = c0, c2 = c0;
    c0.a = alpha(1), c1.a = alpha(0.45), c2.a = 0;
    ring(in, mid, c0, c1);
    ring(mid, out, c1, c2);
  }

  void drawText(std::string_view s, double bx, double by, double bw, double bh, double size,
                Color color, Align align, const Transform& t) {
    if (s.empty() || color.a == 0) return;
    double k = std::hypot(t.c, t.d);  // output pixels per unit, vertically
    if (k <= 0) return;
    int px = std::clamp(static_cast<int>(std::lround(size * k)), 1, 512);
    const TextCache::Texture* tex = text.get(s, px, color, align);
    if (!tex) return;
    double w = tex->w / k, h = tex->h / k;
    double x0 = align == Align::Left     ? bx
                : align == Align::Center ? bx + (bw - w) / 2
                                         : bx + bw - w;
    double y0 = by + (bh - h) / 2;
    Point p[4] = {t.apply({x0, y0}), t.apply({x0 + w, y0}), t.apply({x0 + w, y0 + h}),
                  t.apply({x0, y0 + h})};
    if (upright(t)) {
      // Whole pixels keep the glyphs sharp.
      SDL_FRect r{static_cast<float>(std::round(p[0].x)), static_cast<float>(std::round(p[0].y)),
                  static_cast<float>(std::round(p[2].x - p[0].x)),
                  static_cast<float>(std::round(p[2].y - p[0].y))};
      list.copy(tex->texture, r);
      return;
    }
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex corners[4];
    for (int i = 0; i < 4; ++i)
      corners[i] = {{static_cast<float>(p[i].x), static_cast<float>(p[i].y)},
                    {255, 255, 255, 255},
                    {uv[i][0], uv[i][1]}};
    list.quad(tex->texture, corners);
  }

  // An upright rectangle or ellipse as rows of pixels: its fill, then its outline (centred on
  // its edge, with rounded or square corners as the shape has).
  void boxShape(const Shape& s, const Transform& t) {
    Point a = t.apply({s.x, s.y}), b = t.apply({s.x + s.w, s.y + s.h});
    double rx, ry;
    if (s.kind == ShapeKind::Ellipse) {
      rx = (b.x - a.x) / 2, ry = (b.y - a.y) / 2;
    } else {
      double r = std::max(0.0, std::min({s.radius, s.w / 2, s.h / 2}));
      rx = r * t.a, ry = r * t.d;
    }
    if (s.fill) list.fill({a.x, a.y, b.x, b.y, rx, ry}, nullptr, sdlColor(*s.fill));
    if (s.line && s.lineWidth > 0) {
      double ox = s.lineWidth / 2 * t.a, oy = s.lineWidth / 2 * t.d;
      bool round = rx > 0 && ry > 0;
      RoundBox outer{a.x - ox,           a.y - oy, b.x + ox, b.y + oy, round ? rx + ox : 0,
                     round ? ry + oy : 0};
      RoundBox inner{
          a.x + ox, a.y + oy, b.x - ox, b.y - oy, std::max(0.0, rx - ox), std::max(0.0, ry - oy)};
      bool hollow = inner.x1 > inner.x0 && inner.y1 > inner.y0;
      list.fill(outer, hollow ? &inner : nullptr, sdlColor(*s.line));
    }
  }

  void shape(const Shape& s, const Transform& t) {
    if (s.kind == ShapeKind::Text) {
      drawText(s.text, s.x, s.y, s.w, s.h, s.size, s.color, s.align, t);
      return;
    }
    if ((s.kind == ShapeKind::Rect || s.kind == ShapeKind::Ellipse) && upright(t)) {
      boxShape(s, t);
      return;
    }
    auto it = meshes.find(&s);
    if (it == meshes.end()) it = meshes.emplace(&s, Tessellate_shape(s)).first;
    const ShapeMesh& m = it->second;
    if (s.fill) mesh(m.fill, t, *s.fill);
    if (!m.line.empty()) mesh(m.line, t, s.line ? *s.line : *s.fill);
  }

  // Cuts drawing to the clip's box (its bounding rectangle on the output, within any outer
  // cut); false when nothing of it is left to draw.
  bool pushCut(const Transform& t, const std::array<double, 4>& box) {
    const auto& [bx, by, bw, bh] = box;
    Point c[4] = {t.apply({bx, by}), t.apply({bx + bw, by}), t.apply({bx, by + bh}),
                  t.apply({bx + bw, by + bh})};
    double x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (Point p : c) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    SDL_Rect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    r.w = static_cast<int>(std::lround(x1)) - r.x;
    r.h = static_cast<int>(std::lround(y1)) - r.y;
    return list.pushCut(r);
  }

  void clip(const Clip& c, const Transform& parent) {
    if (!c.visible()) return;
    Transform t = parent * c.localTransform();
    if (const auto& g = c.glow()) glow(c, *g);
    const Symbol& sym = c.symbol();
    if (sym.clip && !pushCut(t, *sym.clip)) return;
    int frame = c.currentFrame();
    for (const Shape& s : sym.shapes)
      if (s.frames.contains(frame)) shape(s, t);
    if (const auto& tf = c.textField())
      drawText(c.text(), 0, 0, tf->w, tf->h, tf->size, tf->color, tf->align, t);
    for (const ClipPtr& child : c.children()) clip(*child, t);
    if (sym.clip) list.popCut();
  }

  // The stage's notice: white text on a dark red band across the top, over everything.
  void notice(const std::string& line, double stageW) {
    constexpr double kBand = 26;
    list.fill({0, 0, stageW * sx, kBand * sy}, nullptr, {110, 16, 16, 255});
    drawText(line, 8, 0, stageW - 16, kBand, 16, Color{255, 255, 255, 255}, Align::Left,
             Transform{sx, 0, 0, sy, 0, 0});
  }
};

Renderer::Renderer(SDL_Renderer* renderer, const std::string& fontPath)
    : impl_(std::make_unique<Impl>(renderer, fontPath)) {}

Renderer::~Renderer() = default;

void Renderer::draw(const Stage& stage, int outW, int outH, SDL_Surface* target) {
  Impl& d = *impl_;
  if (d.library != &stage.library()) {
    d.meshes.clear();
    d.library = &stage.library();
  }
  d.sx = outW / stage.width(), d.sy = outH / stage.height();
  d.list.begin(outW, outH);
  // The ground, black, under everything (and dropped where something opaque covers it).
  d.list.fill({0, 0, static_cast<double>(outW), static_cast<double>(outH)}, nullptr,
              {0, 0, 0, 255});
  if (ClipPtr root = stage.root()) d.clip(*root, Transform{d.sx, 0, 0, d.sy, 0, 0});
  if (!stage.notice().empty()) d.notice(stage.notice(), stage.width());
  d.list.cull();
  d.list.send(d.sdl, target);
  d.text.endFrame();
}

std::string Render_screenshot(const Stage& stage, const std::string& path) try {
  int w = static_cast<int>(std::lround(stage.width()));
  int h = static_cast<int>(std::lround(stage.height()));
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  if (!surface) return std::string("cannot make a drawing surface: ") + SDL_GetError();
  {
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> sw(
        SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
    if (!sw) return std::string("cannot make a software renderer: ") + SDL_GetError();
    Renderer r(sw.get(), stage.library().fontPath);
    r.draw(stage, w, h, surface.get());
    SDL_RenderFlush(sw.get());
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
    return "cannot write " + path + ": " + IMG_GetError();
  return "";
} catch (const SharedLibraryError& e) {  // SDL2 or one of its libraries is not installed
  return e.what();
}

}  // namespace escape
