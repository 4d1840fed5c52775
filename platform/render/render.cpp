#include "platform/render/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/render/tessellate.h"
#include "platform/render/text_cache.h"
#include "platform/stage.h"

// A frame is drawn in two steps. The tree is first walked into a list of draw items in output
// pixels (triangles, plain rectangles, text pictures), each with the clip box in force; then
// every item hidden behind a later opaque rectangle is dropped and the rest is sent to SDL,
// untextured triangles in as few calls as possible. Upright rectangles and texts take SDL's
// rectangle fill and copy, which a software renderer does far faster than triangles.

namespace escape {

namespace {

SDL_Color sdlColor(Color c) {
  return {c.r, c.g, c.b, c.a};
}

SDL_FRect intersect(const SDL_FRect& a, const SDL_FRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

SDL_FRect grow(const SDL_FRect& r, float by) {
  return {r.x - by, r.y - by, std::max(0.f, r.w + 2 * by), std::max(0.f, r.h + 2 * by)};
}

// Whether the transform keeps rectangles upright (scale and move only, no mirroring).
bool upright(const Transform& t) {
  return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
}

// Below this area (in pixels) an opaque rectangle is not worth testing others against.
constexpr int kMinOccluderArea = 2000;
// A fill cut into more pieces than this by what covers it is drawn as it is.
constexpr size_t kMaxPieces = 24;

}  // namespace

struct Renderer::Impl {
  Impl(SDL_Renderer* r, const std::string& fontPath) : sdl(r), text(r, fontPath) {}

  enum class Kind : uint8_t { Triangles, Fill, Copy, Quad };
  struct Item {
    Kind kind;
    int cut;                         // index into `cuts`, -1 when no clip box is in force
    SDL_FRect box;                   // what it may touch, in output pixels
    int first = 0, count = 0;        // Triangles: a range of `indices`
    SDL_FRect rect{};                // Fill, Copy: the rectangle
    SDL_Color color{};               // Fill
    int firstPiece = 0, pieces = 0;  // Fill: what is left of it to draw, a range of `pieces`
    SDL_Texture* texture = nullptr;  // Copy, Quad
    SDL_Vertex quad[4]{};            // Quad
    bool skip = false;
  };

  SDL_Renderer* sdl;
  TextCache text;
  const Library* library = nullptr;  // the one `meshes` was built from
  std::unordered_map<const Shape*, ShapeMesh> meshes;
  // The frame's draw list; kept across frames so that a steady screen allocates nothing.
  std::vector<Item> items;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices, emit, scratch;
  std::vector<SDL_Rect> cuts;  // every clip box of the frame, already cut to its outer ones
  std::vector<int> cutStack;
  std::vector<SDL_Rect> occluders;
  std::vector<SDL_Rect> pieces, split;
  int outW = 0, outH = 0;
  double sx = 1, sy = 1;  // stage to output

  int currentCut() const { return cutStack.empty() ? -1 : cutStack.back(); }
  SDL_FRect cutRect(int cut) const {
    if (cut < 0) return {0, 0, static_cast<float>(outW), static_cast<float>(outH)};
    const SDL_Rect& r = cuts[cut];
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
            static_cast<float>(r.h)};
  }

  // --- collecting ---

  void fill(const SDL_FRect& r, SDL_Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    Item it{Kind::Fill, currentCut(), r};
    it.rect = r;
    it.color = c;
    items.push_back(it);
  }

  // Adds triangles over `points` (already in output pixels from `firstVertex` on).
  void triangles(int firstVertex, const std::vector<int>& local) {
    if (local.empty()) return;
    float x0 = vertices[firstVertex].position.x, x1 = x0, y0 = vertices[firstVertex].position.y,
          y1 = y0;
    for (size_t v = firstVertex; v < vertices.size(); ++v) {
      x0 = std::min(x0, vertices[v].position.x), x1 = std::max(x1, vertices[v].position.x);
      y0 = std::min(y0, vertices[v].position.y), y1 = std::max(y1, vertices[v].position.y);
    }
    Item it{Kind::Triangles, currentCut(), {x0, y0, x1 - x0, y1 - y0}};
    it.first = static_cast<int>(indices.size());
    it.count = static_cast<int>(local.size());
    for (int i : local) indices.push_back(firstVertex + i);
    items.push_back(it);
  }

  void vertex(double x, double y, SDL_Color c) {
    vertices.push_back({{static_cast<float>(x), static_cast<float>(y)}, c, {0, 0}});
  }

  void mesh(const Mesh& m, const Transform& t, Color color) {
    if (m.empty() || color.a == 0) return;
    int base = static_cast<int>(vertices.size());
    SDL_Color c = sdlColor(color);
    for (Point p : m.points) {
      Point o = t.apply(p);
      vertex(o.x, o.y, c);
    }
    triangles(base, m.indices);
  }

  // An opaque upright rectangle with rounded corners: three plain rectangles and four corner
  // fans, so that most of it is a fast fill (and can hide what is beneath).
  void roundedFill(const Shape& s, const Transform& t, const Mesh& whole) {
    double r = std::min({s.radius, s.w / 2, s.h / 2});
    Point a = t.apply({s.x, s.y}), b = t.apply({s.x + s.w, s.y + s.h});
    double rx = r * t.a, ry = r * t.d;
    SDL_Color c = sdlColor(*s.fill);
    auto frect = [](double x0, double y0, double x1, double y1) {
      return SDL_FRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                       static_cast<float>(y1 - y0)};
    };
    fill(frect(a.x + rx, a.y, b.x - rx, b.y), c);
    fill(frect(a.x, a.y + ry, a.x + rx, b.y - ry), c);
    fill(frect(b.x - rx, a.y + ry, b.x, b.y - ry), c);
    // The corners: the whole outline's arc points with each corner's centre.
    const int perCorner = static_cast<int>(whole.points.size()) / 4;
    const Point centres[4] = {{s.x + s.w - r, s.y + r},
                              {s.x + s.w - r, s.y + s.h - r},
                              {s.x + r, s.y + s.h - r},
                              {s.x + r, s.y + r}};
    for (int k = 0; k < 4; ++k) {
      int base = static_cast<int>(vertices.size());
      Point cc = t.apply(centres[k]);
      vertex(cc.x, cc.y, c);
      for (int i = 0; i < perCorner; ++i) {
        Point p = t.apply(whole.points[k * perCorner + i]);
        vertex(p.x, p.y, c);
      }
      scratch.clear();
      for (int i = 1; i < perCorner; ++i) scratch.insert(scratch.end(), {0, i, i + 1});
      triangles(base, scratch);
    }
  }

  // A band between two nested rectangles (x0, y0, x1, y1), its colour fading from inside out.
  void ring(const double (&in)[4], const double (&out)[4], SDL_Color cin, SDL_Color cout) {
    int base = static_cast<int>(vertices.size());
    const double* r[2] = {in, out};
    for (int k = 0; k < 2; ++k) {
      SDL_Color c = k == 0 ? cin : cout;
      vertex(r[k][0], r[k][1], c);
      vertex(r[k][2], r[k][1], c);
      vertex(r[k][2], r[k][3], c);
      vertex(r[k][0], r[k][3], c);
    }
    static const std::vector<int> band = [] {
      std::vector<int> v;
      for (int i = 0; i < 4; ++i) {
        int a = i, b = (i + 1) % 4;
        v.insert(v.end(), {a, a + 4, b, b, a + 4, b + 4});
      }
      return v;
    }();
    triangles(base, band);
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
      Item it{Kind::Copy, currentCut(), r};
      it.rect = r;
      it.texture = tex->texture;
      items.push_back(it);
      return;
    }
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Item it{Kind::Quad, currentCut(), {}};
    float x0b = static_cast<float>(p[0].x), x1b = x0b, y0b = static_cast<float>(p[0].y), y1b = y0b;
    for (int i = 0; i < 4; ++i) {
      it.quad[i] = {{static_cast<float>(p[i].x), static_cast<float>(p[i].y)},
                    {255, 255, 255, 255},
                    {uv[i][0], uv[i][1]}};
      x0b = std::min(x0b, it.quad[i].position.x), x1b = std::max(x1b, it.quad[i].position.x);
      y0b = std::min(y0b, it.quad[i].position.y), y1b = std::max(y1b, it.quad[i].position.y);
    }
    it.box = {x0b, y0b, x1b - x0b, y1b - y0b};
    it.texture = tex->texture;
    items.push_back(it);
  }

  void shape(const Shape& s, const Transform& t) {
    if (s.kind == ShapeKind::Text) {
      drawText(s.text, s.x, s.y, s.w, s.h, s.size, s.color, s.align, t);
      return;
    }
    auto it = meshes.find(&s);
    if (it == meshes.end()) it = meshes.emplace(&s, Tessellate_shape(s)).first;
    const ShapeMesh& m = it->second;
    if (s.fill && s.kind == ShapeKind::Rect && upright(t)) {
      if (s.radius <= 0) {
        Point a = t.apply({s.x, s.y}), b = t.apply({s.x + s.w, s.y + s.h});
        fill({static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x - a.x),
              static_cast<float>(b.y - a.y)},
             sdlColor(*s.fill));
      } else if (s.fill->a == 255) {
        roundedFill(s, t, m.fill);
      } else {
        mesh(m.fill, t, *s.fill);  // translucent: the pieces would blend twice where they meet
      }
    } else if (s.fill) {
      mesh(m.fill, t, *s.fill);
    }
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
    SDL_Rect outer = cutStack.empty() ? SDL_Rect{0, 0, outW, outH} : cuts[cutStack.back()];
    SDL_Rect both;
    if (!SDL_IntersectRect(&r, &outer, &both)) return false;
    cuts.push_back(both);
    cutStack.push_back(static_cast<int>(cuts.size()) - 1);
    return true;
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
    if (sym.clip) cutStack.pop_back();
  }

  // --- culling and sending ---

  // The pixels an opaque rectangle surely covers, however SDL rounds its edges.
  static SDL_Rect inner(const SDL_FRect& r) {
    int x0 = static_cast<int>(std::ceil(r.x)) + 1, y0 = static_cast<int>(std::ceil(r.y)) + 1;
    int x1 = static_cast<int>(std::floor(r.x + r.w)) - 1;
    int y1 = static_cast<int>(std::floor(r.y + r.h)) - 1;
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  // The whole pixels a rectangle is drawn on.
  static SDL_Rect pixels(const SDL_FRect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    return {x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0,
            static_cast<int>(std::lround(r.y + r.h)) - y0};
  }
  static bool contains(const SDL_Rect& o, const SDL_Rect& r) {
    return o.x <= r.x && o.y <= r.y && o.x + o.w >= r.x + r.w && o.y + o.h >= r.y + r.h;
  }

  // Cuts the pieces of a fill from `first` on by the opaque rectangle `o`: what is left of each
  // is up to four rectangles around it, none overlapping another.
  void subtract(size_t first, const SDL_Rect& o) {
    split.clear();
    for (size_t i = first; i < pieces.size(); ++i) {
      const SDL_Rect p = pieces[i];
      SDL_Rect both;
      if (!SDL_IntersectRect(&p, &o, &both)) {
        split.push_back(p);
        continue;
      }
      int px1 = p.x + p.w, py1 = p.y + p.h, bx1 = both.x + both.w, by1 = both.y + both.h;
      if (both.y > p.y) split.push_back({p.x, p.y, p.w, both.y - p.y});
      if (py1 > by1) split.push_back({p.x, by1, p.w, py1 - by1});
      if (both.x > p.x) split.push_back({p.x, both.y, both.x - p.x, both.h});
      if (px1 > bx1) split.push_back({bx1, both.y, px1 - bx1, both.h});
    }
    pieces.resize(first);
    pieces.insert(pieces.end(), split.begin(), split.end());
  }

  // Drops what cannot be seen: what lies outside its clip box or the output, or under a later
  // opaque rectangle; a rectangle fill keeps only its parts that later ones leave uncovered.
  // Only the larger opaque rectangles are tested against.
  void cull() {
    occluders.clear();
    pieces.clear();
    for (size_t i = items.size(); i-- > 0;) {
      Item& it = items[i];
      SDL_FRect cut = cutRect(it.cut);
      SDL_FRect seen = intersect(grow(it.box, 1), cut);
      SDL_Rect seenPx{
          static_cast<int>(std::floor(seen.x)), static_cast<int>(std::floor(seen.y)),
          static_cast<int>(std::ceil(seen.x + seen.w)) - static_cast<int>(std::floor(seen.x)),
          static_cast<int>(std::ceil(seen.y + seen.h)) - static_cast<int>(std::floor(seen.y))};
      it.skip = seen.w <= 0 || seen.h <= 0 ||
                std::any_of(occluders.begin(), occluders.end(),
                            [&](const SDL_Rect& o) { return contains(o, seenPx); });
      if (it.skip || it.kind != Kind::Fill) continue;
      it.firstPiece = static_cast<int>(pieces.size());
      SDL_Rect whole = pixels(intersect(it.rect, cut));
      pieces.push_back(whole);
      for (const SDL_Rect& o : occluders) {
        if (pieces.size() - it.firstPiece > kMaxPieces) break;
        subtract(it.firstPiece, o);
      }
      it.pieces = static_cast<int>(pieces.size()) - it.firstPiece;
      if (it.color.a == 255) {
        SDL_Rect o = inner(intersect(it.rect, cut));
        // Largest first: a fill cut by the big ones first is left in few pieces.
        if (o.w * o.h >= kMinOccluderArea)
          occluders.insert(std::upper_bound(occluders.begin(), occluders.end(), o,
                                            [](const SDL_Rect& a, const SDL_Rect& b) {
                                              return a.w * a.h > b.w * b.h;
                                            }),
                           o);
      }
    }
  }

  void send() {
    int cut = -1;
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_SetRenderDrawBlendMode(sdl, blend);
    auto setBlend = [&](SDL_BlendMode b) {
      if (b != blend) SDL_SetRenderDrawBlendMode(sdl, blend = b);
    };
    auto flushTriangles = [&] {
      if (emit.empty()) return;
      setBlend(SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(sdl, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                         emit.data(), static_cast<int>(emit.size()));
      emit.clear();
    };
    for (const Item& it : items) {
      if (it.skip) continue;
      if (it.cut != cut) {
        flushTriangles();
        cut = it.cut;
        SDL_RenderSetClipRect(sdl, cut < 0 ? nullptr : &cuts[cut]);
      }
      switch (it.kind) {
        case Kind::Triangles:
          emit.insert(emit.end(), indices.begin() + it.first,
                      indices.begin() + it.first + it.count);
          break;
        case Kind::Fill:
          flushTriangles();
          setBlend(it.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          SDL_SetRenderDrawColor(sdl, it.color.r, it.color.g, it.color.b, it.color.a);
          SDL_RenderFillRects(sdl, pieces.data() + it.firstPiece, it.pieces);
          break;
        case Kind::Copy:
          flushTriangles();
          SDL_RenderCopyF(sdl, it.texture, nullptr, &it.rect);
          break;
        case Kind::Quad: {
          flushTriangles();
          static const int quad[6] = {0, 1, 2, 0, 2, 3};
          SDL_RenderGeometry(sdl, it.texture, it.quad, 4, quad, 6);
          break;
        }
      }
    }
    flushTriangles();
    SDL_RenderSetClipRect(sdl, nullptr);
  }
};

Renderer::Renderer(SDL_Renderer* renderer, const std::string& fontPath)
    : impl_(std::make_unique<Impl>(renderer, fontPath)) {}

Renderer::~Renderer() = default;

void Renderer::draw(const Stage& stage, int outW, int outH) {
  Impl& d = *impl_;
  if (d.library != &stage.library()) {
    d.meshes.clear();
    d.library = &stage.library();
  }
  d.outW = outW, d.outH = outH;
  d.sx = outW / stage.width(), d.sy = outH / stage.height();
  d.items.clear();
  d.vertices.clear();
  d.indices.clear();
  d.cuts.clear();
  d.cutStack.clear();
  // The ground, black, under everything (and dropped where something opaque covers it).
  d.fill({0, 0, static_cast<float>(outW), static_cast<float>(outH)}, {0, 0, 0, 255});
  if (ClipPtr root = stage.root()) d.clip(*root, Transform{d.sx, 0, 0, d.sy, 0, 0});
  d.cull();
  d.send();
  d.text.endFrame();
}

std::string Render_screenshot(const Stage& stage, const std::string& path) {
  int w = static_cast<int>(std::lround(stage.width()));
  int h = static_cast<int>(std::lround(stage.height()));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return std::string("cannot make a drawing surface: ") + SDL_GetError();
  std::string error;
  if (SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface)) {
    {
      Renderer r(sw, stage.library().fontPath);
      r.draw(stage, w, h);
      SDL_RenderFlush(sw);
    }
    SDL_DestroyRenderer(sw);
    if (IMG_SavePNG(surface, path.c_str()) != 0)
      error = "cannot write " + path + ": " + IMG_GetError();
  } else {
    error = std::string("cannot make a software renderer: ") + SDL_GetError();
  }
  SDL_FreeSurface(surface);
  return error;
}

}  // namespace escape
