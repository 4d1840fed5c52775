/*
 * Records opaque rectangles cell by cell, so that a later box can be checked against just the
 * cells it meets. reset lays out the grid and comes first: until then the output has no size and
 * add records nothing. add and hides cut their rectangle along the same cell borders, which lets a
 * plain containment test on each part settle the answer.
 */
#include "platform/render/cover.h"

#include <algorithm>

namespace escape {

namespace {

// Shared edges count as inside, so a rectangle contains its equal and a duplicate is not stored
// twice.
bool contains(const SDL_Rect& o, const SDL_Rect& r) {
  return o.x <= r.x && o.y <= r.y && o.x + o.w >= r.x + r.w && o.y + o.h >= r.y + r.h;
}

long area(const SDL_Rect& r) {
  return static_cast<long>(r.w) * r.h;
}

}  // namespace

void Cover::reset(int outW, int outH) {
  if (outW != outW_ || outH != outH_) {
    outW_ = std::max(outW, 1), outH_ = std::max(outH, 1);
    // Rounding up keeps the grid within kGrid: a width of 100 gives cells 7 wide and 15 columns,
    // the last reaching past the edge to 105.
    cellW_ = (outW_ + kGrid - 1) / kGrid, cellH_ = (outH_ + kGrid - 1) / kGrid;
    cols_ = (outW_ + cellW_ - 1) / cellW_, rows_ = (outH_ + cellH_ - 1) / cellH_;
    cells_.assign(static_cast<size_t>(cols_ * rows_), Cell{});
    return;
  }
  // At an unchanged size only the counts are cleared; old rectangles stay in the arrays but lie
  // beyond n and are not read.
  for (Cell& c : cells_) c.n = 0;
}

bool Cover::span(const SDL_Rect& r, int& c0, int& c1, int& r0, int& r1) const {
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  int x1 = std::min(r.x + r.w, outW_), y1 = std::min(r.y + r.h, outH_);
  if (x0 >= x1 || y0 >= y1) return false;
  // The last pixel, x1 - 1, decides the end: with cells 7 wide, pixels 7 up to 14 meet column 1
  // alone, not column 2 as well.
  c0 = x0 / cellW_, c1 = (x1 - 1) / cellW_ + 1;
  r0 = y0 / cellH_, r1 = (y1 - 1) / cellH_ + 1;
  return true;
}

SDL_Rect Cover::cellRect(int col, int row) const {
  return {col * cellW_, row * cellH_, cellW_, cellH_};
}

void Cover::add(const SDL_Rect& r) {
  int c0, c1, r0, r1;
  if (!span(r, c0, c1, r0, r1)) return;
  for (int row = r0; row < r1; ++row)
    for (int col = c0; col < c1; ++col) {
      SDL_Rect box = cellRect(col, row), part;
      if (!SDL_IntersectRect(&r, &box, &part)) continue;
      Cell& cell = cells_[static_cast<size_t>(row * cols_ + col)];
      auto end = cell.rects.begin() + cell.n;
      if (std::any_of(cell.rects.begin(), end,
                      [&](const SDL_Rect& o) { return contains(o, part); }))
        continue;
      // What the new part holds goes; a full cell gives up its smallest for a larger part.
      end = std::remove_if(cell.rects.begin(), end,
                           [&](const SDL_Rect& o) { return contains(part, o); });
      cell.n = static_cast<int>(end - cell.rects.begin());
      if (cell.n < kKept) {
        cell.rects[static_cast<size_t>(cell.n++)] = part;
        continue;
      }
      auto smallest =
          std::min_element(cell.rects.begin(), end,
                           [](const SDL_Rect& a, const SDL_Rect& b) { return area(a) < area(b); });
      // On equal areas the older rectangle stays.
      if (area(*smallest) < area(part)) *smallest = part;
    }
}

bool Cover::hides(const SDL_Rect& r) const {
  // An empty box has no pixel left to show.
  if (r.w <= 0 || r.h <= 0) return true;
  // Pixels off the output are never drawn, but a box reaching past it is not for this to judge.
  if (r.x < 0 || r.y < 0 || r.x + r.w > outW_ || r.y + r.h > outH_) return false;
  int c0, c1, r0, r1;
  if (!span(r, c0, c1, r0, r1)) return false;
  for (int row = r0; row < r1; ++row)
    for (int col = c0; col < c1; ++col) {
      SDL_Rect box = cellRect(col, row), part;
      SDL_IntersectRect(&r, &box, &part);
      const Cell& cell = cells_[static_cast<size_t>(row * cols_ + col)];
      // One kept rectangle must hold the whole part: two that cover it only together do not count,
      // and the box is reported as visible.
      if (!std::any_of(cell.rects.begin(), cell.rects.begin() + cell.n,
                       [&](const SDL_Rect& o) { return contains(o, part); }))
        return false;
    }
  return true;
}

}  // namespace escape
