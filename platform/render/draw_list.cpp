#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace escape {

namespace {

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
// The largest opaque rectangles of a frame, which take strips off the fills beneath them.
constexpr size_t kLargest = 16;

}  // namespace

void DrawList::begin(int outW, int outH) {
  rowsCache_.endFrame();
  outW_ = outW, outH_ = outH;
  items_.clear();
  vertices_.clear();
  indices_.clear();
  rects_.clear();
  cuts_.clear();
  cutStack_.clear();
}

bool DrawList::pushCut(const SDL_Rect& box) {
  SDL_Rect outer = cutRect(currentCut()), both;
  if (!SDL_IntersectRect(&box, &outer, &both)) return false;
  cuts_.push_back(both);
  cutStack_.push_back(static_cast<int>(cuts_.size()) - 1);
  return true;
}

void DrawList::popCut() {
  cutStack_.pop_back();
}

void DrawList::fill(const RoundBox& outer, const RoundBox* inner, SDL_Color c) {
  if (c.a == 0) return;
  SDL_Rect cut = cutRect(currentCut());
  Item it{Kind::Fill, currentCut(), {}};
  it.first = static_cast<int>(rects_.size());
  rowsCache_.append(outer, inner, cut.y, cut.y + cut.h, rects_);
  it.count = static_cast<int>(rects_.size()) - it.first;
  if (it.count == 0) return;
  int x0 = rects_[it.first].x, x1 = x0 + rects_[it.first].w;
  for (int i = it.first; i < it.first + it.count; ++i)
    x0 = std::min(x0, rects_[i].x), x1 = std::max(x1, rects_[i].x + rects_[i].w);
  const SDL_Rect& last = rects_[it.first + it.count - 1];
  it.box = {x0, rects_[it.first].y, x1 - x0, last.y + last.h - rects_[it.first].y};
  it.color = c;
  items_.push_back(it);
}

void DrawList::triangles(int firstVertex, const std::vector<int>& local) {
  if (local.empty()) return;
  float x0 = vertices_[firstVertex].position.x, x1 = x0, y0 = vertices_[firstVertex].position.y,
        y1 = y0;
  for (size_t v = firstVertex; v < vertices_.size(); ++v) {
    x0 = std::min(x0, vertices_[v].position.x), x1 = std::max(x1, vertices_[v].position.x);
    y0 = std::min(y0, vertices_[v].position.y), y1 = std::max(y1, vertices_[v].position.y);
  }
  Item it{Kind::Triangles, currentCut(), pixelsAround(x0, y0, x1, y1)};
  it.first = static_cast<int>(indices_.size());
  it.count = static_cast<int>(local.size());
  for (int i : local) indices_.push_back(firstVertex + i);
  items_.push_back(it);
}

int DrawList::vertex(double x, double y, SDL_Color c) {
  vertices_.push_back({{static_cast<float>(x), static_cast<float>(y)}, c, {0, 0}});
  return static_cast<int>(vertices_.size()) - 1;
}

void DrawList::copy(SDL_Texture* texture, const SDL_FRect& r) {
  Item it{Kind::Copy, currentCut(), pixelsAround(r.x, r.y, r.x + r.w, r.y + r.h)};
  it.rect = r;
  it.texture = texture;
  items_.push_back(it);
}

void DrawList::quad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]) {
  Item it{Kind::Quad, currentCut(), {}};
  float x0 = corners[0].position.x, x1 = x0, y0 = corners[0].position.y, y1 = y0;
  for (int i = 0; i < 4; ++i) {
    it.quad[i] = corners[i];
    x0 = std::min(x0, corners[i].position.x), x1 = std::max(x1, corners[i].position.x);
    y0 = std::min(y0, corners[i].position.y), y1 = std::max(y1, corners[i].position.y);
  }
  it.box = pixelsAround(x0, y0, x1, y1);
  it.texture = texture;
  items_.push_back(it);
}

// Takes from the pieces from `first` on what the opaque rectangle `o` covers, where that
// leaves whole strips: a piece it covers goes, a piece it crosses from side to side loses
// that band. A piece it only bites into stays whole, as cutting it up would cost more than
// filling it.
void DrawList::subtract(size_t first, const SDL_Rect& o) {
  split_.clear();
  for (size_t i = first; i < pieces_.size(); ++i) {
    const SDL_Rect p = pieces_[i];
    SDL_Rect both;
    bool acrossX = o.x <= p.x && o.x + o.w >= p.x + p.w;
    bool acrossY = o.y <= p.y && o.y + o.h >= p.y + p.h;
    if (!SDL_IntersectRect(&p, &o, &both) || !(acrossX || acrossY)) {
      split_.push_back(p);
      continue;
    }
    if (acrossX) {  // the rows of `o` go
      if (both.y > p.y) split_.push_back({p.x, p.y, p.w, both.y - p.y});
      if (p.y + p.h > both.y + both.h)
        split_.push_back({p.x, both.y + both.h, p.w, p.y + p.h - both.y - both.h});
    } else {  // the columns of `o` go
      if (both.x > p.x) split_.push_back({p.x, p.y, both.x - p.x, p.h});
      if (p.x + p.w > both.x + both.w)
        split_.push_back({both.x + both.w, p.y, p.x + p.w - both.x - both.w, p.h});
    }
  }
  pieces_.resize(first);
  pieces_.insert(pieces_.end(), split_.begin(), split_.end());
}

void DrawList::addOccluder(const SDL_Rect& o) {
  if (o.w * o.h < kMinOccluderArea) return;
  cover_.add(o);
  auto larger = [](const SDL_Rect& a, const SDL_Rect& b) { return a.w * a.h > b.w * b.h; };
  if (largest_.size() == kLargest && !larger(o, largest_.back())) return;
  largest_.insert(std::upper_bound(largest_.begin(), largest_.end(), o, larger), o);
  if (largest_.size() > kLargest) largest_.pop_back();
}

bool DrawList::hidden(const SDL_Rect& r) const {
  return cover_.hides(r) || std::any_of(largest_.begin(), largest_.end(),
                                        [&](const SDL_Rect& o) { return contains(o, r); });
}

// Each piece is tested against the cover grid and the few largest opaque rectangles, so a
// frame costs in proportion to what it draws, however many shapes lie over each other.
void DrawList::cull() {
  cover_.reset(outW_, outH_);
  largest_.clear();
  pieces_.clear();
  for (size_t i = items_.size(); i-- > 0;) {
    Item& it = items_[i];
    SDL_Rect cut = cutRect(it.cut), seen;
    it.skip = !SDL_IntersectRect(&it.box, &cut, &seen) || hidden(seen);
    if (it.skip || it.kind != Kind::Fill) continue;
    it.firstPiece = static_cast<int>(pieces_.size());
    for (int r = it.first; r < it.first + it.count; ++r) {
      size_t from = pieces_.size();
      SDL_Rect p;
      if (!SDL_IntersectRect(&rects_[r], &cut, &p) || hidden(p)) continue;
      pieces_.push_back(p);
      for (const SDL_Rect& o : largest_) {
        if (pieces_.size() == from) break;
        subtract(from, o);
      }
      pieces_.erase(std::remove_if(pieces_.begin() + static_cast<long>(from), pieces_.end(),
                                   [&](const SDL_Rect& q) { return cover_.hides(q); }),
                    pieces_.end());
    }
    it.pieces = static_cast<int>(pieces_.size()) - it.firstPiece;
    it.skip = it.pieces == 0;
    if (it.color.a == 255)
      for (int p = it.firstPiece; p < it.firstPiece + it.pieces; ++p) addOccluder(pieces_[p]);
  }
}

// Fills the pieces of `it` into the target surface itself, blending as SDL does; false when
// there is no such surface (or not one of 32-bit pixels the size of the output).
bool DrawList::fillStraight(const Item& it, SDL_Renderer* sdl, SDL_Surface* target) {
  SDL_Surface* s = target;
  if (!s || s->format->BytesPerPixel != 4 || s->w != outW_ || s->h != outH_ || SDL_MUSTLOCK(s))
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
    const SDL_Rect& p = pieces_[i];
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

void DrawList::send(SDL_Renderer* sdl, SDL_Surface* target) {
  int cut = -1;
  SDL_RenderSetClipRect(sdl, nullptr);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_SetRenderDrawBlendMode(sdl, blend);
  auto setBlend = [&](SDL_BlendMode b) {
    if (b != blend) SDL_SetRenderDrawBlendMode(sdl, blend = b);
  };
  auto flushTriangles = [&] {
    if (emit_.empty()) return;
    setBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       emit_.data(), static_cast<int>(emit_.size()));
    emit_.clear();
  };
  for (const Item& it : items_) {
    if (it.skip) continue;
    if (it.cut != cut && it.kind != Kind::Fill) {  // fills are cut already
      flushTriangles();
      cut = it.cut;
      SDL_RenderSetClipRect(sdl, cut < 0 ? nullptr : &cuts_[cut]);
    }
    switch (it.kind) {
      case Kind::Fill:
        flushTriangles();
        if (fillStraight(it, sdl, target)) break;
        setBlend(it.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, it.color.r, it.color.g, it.color.b, it.color.a);
        SDL_RenderFillRects(sdl, pieces_.data() + it.firstPiece, it.pieces);
        break;
      case Kind::Triangles:
        emit_.insert(emit_.end(), indices_.begin() + it.first,
                     indices_.begin() + it.first + it.count);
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

}  // namespace escape
