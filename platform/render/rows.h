// Upright rectangles (with or without rounded corners), ellipses and their outlines as the
// pixel rectangles they cover: one rectangle for each run of pixel rows that cover the same
// columns, none overlapping another. Filling rectangles is what a software renderer does
// fastest, and a translucent shape made of them blends every pixel once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace escape {

/// An upright box in output pixels with elliptic corners of radii rx, ry (an ellipse when they
/// are half its width and height; square corners when they are 0).
struct RoundBox {
  double x0, y0, x1, y1, rx = 0, ry = 0;
};

/// Appends the pixels of `outer` less those of `inner` (when given), rows `rowFrom` to `rowTo`
/// (exclusive) at most: a pixel belongs to a box when its centre lies inside.
void Rows_append(const RoundBox& outer, const RoundBox* inner, int rowFrom, int rowTo,
                 std::vector<SDL_Rect>& out);

/// The rows of the shapes of recent frames, so that a shape that stands where it stood is not
/// worked out again: the same boxes give the same rows.
class RowsCache {
 public:
  /// Appends what Rows_append appends, kept from an earlier frame when it asked the same.
  void append(const RoundBox& outer, const RoundBox* inner, int rowFrom, int rowTo,
              std::vector<SDL_Rect>& out);
  /// Ends a frame: rows that it did not ask for are forgotten once there are many.
  void endFrame();
  size_t size() const { return rows_.size(); }

 private:
  struct Key {
    double v[12];  // outer, then inner (zeros when there is none)
    int hasInner, rowFrom, rowTo;
    bool operator==(const Key& o) const;
  };
  struct Hash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    std::vector<SDL_Rect> rects;
    uint64_t used = 0;
  };
  std::unordered_map<Key, Entry, Hash> rows_;
  uint64_t frame_ = 1;
  size_t usedThisFrame_ = 0;
};

}  // namespace escape
