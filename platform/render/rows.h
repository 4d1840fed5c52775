// Upright rectangles (with or without rounded corners), ellipses and their outlines as the
// pixel rectangles they cover: one rectangle for each run of pixel rows that cover the same
// columns, none overlapping another. Filling rectangles is what a software renderer does
// fastest, and a translucent shape made of them blends every pixel once.
#pragma once

#include <SDL.h>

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

}  // namespace escape
