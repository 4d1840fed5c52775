#include "platform/render/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/render/rows.h"
#include "platform/render/tessellate.h"
#include "platform/render/text_cache.h"
#include "platform/stage.h"

// A frame is drawn in two steps. The tree is first walked into a list of draw items in output
// pixels, each with the clip box in force: rectangle fills (upright rectangles, rounded or not,
// ellipses and their outlines, as the pixel rectangles they cover), triangles (polygons, lines,
// turned shapes, the glow) and text pictures. Then what later opaque rectangles hide is dropped,
// wholly or in strips, and the rest is sent to SDL, untextured triangles in as few calls as
// possible. A software renderer fills rectangles and copies pictures far faster than it draws
// triangles; any renderer is spared what would be painted over.

namespace escape {

namespace {

SDL_Color sdlColor(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// Whether the transform keeps rectangles upright (scale and move only, no mirroring).
bool upright(const Transform& t) {
  return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
}

bool contains(const SDL_Rect& o, const SDL_Rect& r) {
  return o.x <= r.x && o.y <= r.y && o.x + o.w >= r.x + r.w && o.y + o.h >= r.y + r.h;
}

// The whole pixels that anything drawn within the float box may touch.
SDL_Rect pixelsAround(float x0, float y0, float x1, float y1) {
  int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
  return {l, t, static_cast<int>(std::ceil(x1)) + 1 - l, static_cast<int>(std::ceil(y1)) + 1 - t};
}

// Below this area (in pixels) an opaque rectangle is not worth testing others against.
constexpr int kMinOccluderArea = 2000;

}  // namespace

struct Renderer::Impl {
  Impl(SDL_Renderer* r, const std::string& fontPath) : sdl(r), text(r, fontPath) {}

  enum class Kind : uint8_t { Fill, Triangles, Copy, Quad };
  struct Item {
    Kind kind;
    int cut;                         // index into `cuts`, -1 when no clip box is in force
    SDL_Rect box;                    // every pixel it may touch
    int first = 0, count = 0;        // Fill: a range of `rects`; Triangles: of `indices`
    int firstPiece = 0, pieces = 0;  // Fill: what is left to draw, a range of `pieces`
    SDL_Color color{};               // Fill
    SDL_FRect rect{};                // Copy: where the picture goes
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
  std::vector<int> indices, emit;
  std::vector<SDL_Rect> rects, pieces, split;
  std::vector<SDL_Rect> cuts;  // every clip box of the frame, already cut to its outer ones
  std::vector<int> cutStack;
  std::vector<SDL_Rect> occluders;  // largest first
  int outW = 0, outH = 0;
  double sx = 1, sy = 1;          // stage to output
  SDL_Surface* target = nullptr;  // the software renderer's surface, when known

  int currentCut() const { return cutStack.empty() ? -1 : cutStack.back(); }
  SDL_Rect cutRect(int cut) const { return cut < 0 ? SDL_Rect{0, 0, outW, outH} : cuts[cut]; }

  // --- collecting ---

  // The pixels of `outer` less `inner` as one fill item.
  void fill(const RoundBox& outer, const RoundBox* inner, SDL_Color c) {
    if (c.a == 0) return;
    SDL_Rect cut = cutRect(currentCut());
    Item it{Kind::Fill, currentCut(), {}};
    it.first = static_cast<int>(rects.size());
    Rows_append(outer, inner, cut.y, cut.y + cut.h, rects);
    it.count = static_cast<int>(rects.size()) - it.first;
    if (it.count == 0) return;
    int x0 = rects[it.first].x, x1 = x0 + rects[it.first].w;
    for (int i = it.first; i < it.first + it.count; ++i)
      x0 = std::min(x0, rects[i].x), x1 = std::max(x1, rects[i].x + rects[i].w);
    const SDL_Rect& last = rects[it.first + it.count - 1];
    it.box = {x0, rects[it.first].y, x1 - x0, last.y + last.h - rects[it.first].y};
    it.color = c;
    items.push_back(it);
  }

  // Adds triangles over the vertices from `firstVertex` on (already in output pixels).
  void triangles(int firstVertex, const std::vector<int>& local) {
    if (local.empty()) return;
    float x0 = vertices[firstVertex].position.x, x1 = x0, y0 = vertices[firstVertex].position.y,
          y1 = y0;
    for (size_t v = firstVertex; v < vertices.size(); ++v) {
      x0 = std::min(x0, vertices[v].position.x), x1 = std::max(x1, vertices[v].position.x);
      y0 = std::min(y0, vertices[v].position.y), y1 = std::max(y1, vertices[v].position.y);
    }
    Item it{Kind::Triangles, currentCut(), pixelsAround(x0, y0, x1, y1)};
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
      Item it{Kind::Copy, currentCut(), pixelsAround(r.x, r.y, r.x + r.w, r.y + r.h)};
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
    it.box = pixelsAround(x0b, y0b, x1b, y1b);
    it.texture = tex->texture;
    items.push_back(it);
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
    if (s.fill) fill({a.x, a.y, b.x, b.y, rx, ry}, nullptr, sdlColor(*s.fill));
    if (s.line && s.lineWidth > 0) {
      double ox = s.lineWidth / 2 * t.a, oy = s.lineWidth / 2 * t.d;
      bool round = rx > 0 && ry > 0;
      RoundBox outer{a.x - ox,           a.y - oy, b.x + ox, b.y + oy, round ? rx + ox : 0,
                     round ? ry + oy : 0};
      RoundBox inner{
          a.x + ox, a.y + oy, b.x - ox, b.y - oy, std::max(0.0, rx - ox), std::max(0.0, ry - oy)};
      bool hollow = inner.x1 > inner.x0 && inner.y1 > inner.y0;
      fill(outer, hollow ? &inner : nullptr, sdlColor(*s.line));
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
    SDL_Rect outer = cutRect(currentCut());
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

  // Takes from the pieces from `first` on what the opaque rectangle `o` covers, where that
  // leaves whole strips: a piece it covers goes, a piece it crosses from side to side loses
  // that band. A piece it only bites into stays whole, as cutting it up would cost more than
  // filling it.
  void subtract(size_t first, const SDL_Rect& o) {
    split.clear();
    for (size_t i = first; i < pieces.size(); ++i) {
      const SDL_Rect p = pieces[i];
      SDL_Rect both;
      bool acrossX = o.x <= p.x && o.x + o.w >= p.x + p.w;
      bool acrossY = o.y <= p.y && o.y + o.h >= p.y + p.h;
      if (!SDL_IntersectRect(&p, &o, &both) || !(acrossX || acrossY)) {
        split.push_back(p);
        continue;
      }
      if (acrossX) {  // the rows of `o` go
        if (both.y > p.y) split.push_back({p.x, p.y, p.w, both.y - p.y});
        if (p.y + p.h > both.y + both.h)
          split.push_back({p.x, both.y + both.h, p.w, p.y + p.h - both.y - both.h});
      } else {  // the columns of `o` go
        if (both.x > p.x) split.push_back({p.x, p.y, both.x - p.x, p.h});
        if (p.x + p.w > both.x + both.w)
          split.push_back({both.x + both.w, p.y, p.x + p.w - both.x - both.w, p.h});
      }
    }
    pieces.resize(first);
    pieces.insert(pieces.end(), split.begin(), split.end());
  }

  void addOccluder(const SDL_Rect& o) {
    if (o.w * o.h < kMinOccluderArea) return;
    occluders.insert(std::upper_bound(occluders.begin(), occluders.end(), o,
                                      [](const SDL_Rect& a, const SDL_Rect& b) {
                                        return a.w * a.h > b.w * b.h;
                                      }),
                     o);
  }

  // Drops what cannot be seen: what lies outside its clip box or the output, or under a later
  // opaque rectangle; of a fill only the parts left uncovered are kept. Only the larger opaque
  // rectangles are tested against, the largest first.
  void cull() {
    occluders.clear();
    pieces.clear();
    for (size_t i = items.size(); i-- > 0;) {
      Item& it = items[i];
      SDL_Rect cut = cutRect(it.cut), seen;
      it.skip = !SDL_IntersectRect(&it.box, &cut, &seen) ||
                std::any_of(occluders.begin(), occluders.end(),
                            [&](const SDL_Rect& o) { return contains(o, seen); });
      if (it.skip || it.kind != Kind::Fill) continue;
      it.firstPiece = static_cast<int>(pieces.size());
      for (int r = it.first; r < it.first + it.count; ++r) {
        size_t from = pieces.size();
        SDL_Rect p;
        if (!SDL_IntersectRect(&rects[r], &cut, &p)) continue;
        pieces.push_back(p);
        for (const SDL_Rect& o : occluders) {
          if (pieces.size() == from) break;
          subtract(from, o);
        }
      }
      it.pieces = static_cast<int>(pieces.size()) - it.firstPiece;
      it.skip = it.pieces == 0;
      if (it.color.a == 255)
        for (int p = it.firstPiece; p < it.firstPiece + it.pieces; ++p) addOccluder(pieces[p]);
    }
  }

  // Fills the pieces of `it` into the target surface itself, blending as SDL does; false when
  // there is no such surface (or not one of 32-bit pixels the size of the output).
  bool fillStraight(const Item& it) {
    SDL_Surface* s = target;
    if (!s || s->format->BytesPerPixel != 4 || s->w != outW || s->h != outH || SDL_MUSTLOCK(s))
      return false;
    SDL_RenderFlush(sdl);  // what SDL has queued goes first
    const SDL_PixelFormat& f = *s->format;
    const SDL_Color c = it.color;
    const uint32_t pixel = SDL_MapRGBA(&f, c.r, c.g, c.b, c.a);
    const uint32_t a = c.a, ia = 255 - a;
    // (x * y) / 255, rounded, as SDL blends.
    auto mul = [](uint32_t x, uint32_t y) {
      uint32_t m = x * y + 1;
      return (m + (m >> 8)) >> 8;
    };
    const uint32_t sr = mul(c.r, a), sg = mul(c.g, a), sb = mul(c.b, a);
    for (int i = it.firstPiece; i < it.firstPiece + it.pieces; ++i) {
      const SDL_Rect& p = pieces[i];
      for (int y = p.y; y < p.y + p.h; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + p.x;
        if (a == 255) {
          std::fill_n(row, p.w, pixel);
          continue;
        }
        for (int x = 0; x < p.w; ++x) {
          uint32_t d = row[x];
          uint32_t r = sr + mul((d >> f.Rshift) & 255, ia), g = sg + mul((d >> f.Gshift) & 255, ia),
                   b = sb + mul((d >> f.Bshift) & 255, ia);
          uint32_t out = (r << f.Rshift) | (g << f.Gshift) | (b << f.Bshift);
          if (f.Amask) out |= (a + mul((d >> f.Ashift) & 255, ia)) << f.Ashift;
          row[x] = out;
        }
      }
    }
    return true;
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
      if (it.cut != cut && it.kind != Kind::Fill) {  // fills are cut already
        flushTriangles();
        cut = it.cut;
        SDL_RenderSetClipRect(sdl, cut < 0 ? nullptr : &cuts[cut]);
      }
      switch (it.kind) {
        case Kind::Fill:
          flushTriangles();
          if (fillStraight(it)) break;
          setBlend(it.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          SDL_SetRenderDrawColor(sdl, it.color.r, it.color.g, it.color.b, it.color.a);
          SDL_RenderFillRects(sdl, pieces.data() + it.firstPiece, it.pieces);
          break;
        case Kind::Triangles:
          emit.insert(emit.end(), indices.begin() + it.first,
                      indices.begin() + it.first + it.count);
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

void Renderer::draw(const Stage& stage, int outW, int outH, SDL_Surface* target) {
  Impl& d = *impl_;
  d.target = target;
  if (d.library != &stage.library()) {
    d.meshes.clear();
    d.library = &stage.library();
  }
  d.outW = outW, d.outH = outH;
  d.sx = outW / stage.width(), d.sy = outH / stage.height();
  d.items.clear();
  d.vertices.clear();
  d.indices.clear();
  d.rects.clear();
  d.cuts.clear();
  d.cutStack.clear();
  // The ground, black, under everything (and dropped where something opaque covers it).
  d.fill({0, 0, static_cast<double>(outW), static_cast<double>(outH)}, nullptr, {0, 0, 0, 255});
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
      r.draw(stage, w, h, surface);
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
