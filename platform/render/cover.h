// The opaque area painted over a frame so far, kept coarsely so that asking whether a box is
// hidden costs the same however many shapes were painted: the output is cut into a grid of at
// most 16 x 16 cells and each cell keeps a few of the largest opaque rectangles that fall in it,
// cut to the cell. What it says is hidden is hidden; it may miss some cover (a cell's small
// rectangles beyond the few it keeps), which only leaves more to draw.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

namespace escape {

class Cover {
 public:
  /// Starts empty over an output of outW x outH pixels.
  void reset(int outW, int outH);
  /// Adds an opaque rectangle.
  void add(const SDL_Rect& r);
  /// Whether every pixel of `r` lies under the opaque rectangles added.
  bool hides(const SDL_Rect& r) const;

 private:
  static constexpr int kGrid = 16;  // cells across and down, at most
  static constexpr int kKept = 4;   // rectangles a cell keeps
  struct Cell {
    std::array<SDL_Rect, kKept> rects;
    int n = 0;
  };
  // The cells [c0, c1) x [r0, r1) that `r` meets; false when it meets none.
  bool span(const SDL_Rect& r, int& c0, int& c1, int& r0, int& r1) const;
  SDL_Rect cellRect(int col, int row) const;

  int outW_ = 0, outH_ = 0, cellW_ = 1, cellH_ = 1, cols_ = 0, rows_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace escape
