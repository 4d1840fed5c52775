// Triangle meshes of the content's shapes, in the symbol's own coordinates: the filled area and
// the outline of rectangles (optionally with rounded corners), ellipses, polygons (convex or not)
// and lines. Built once per shape and transformed when drawn.
#pragma once

#include <vector>

#include "platform/content.h"

namespace escape {

/// Points and the triangles over them (three indices each).
struct Mesh {
  std::vector<Point> points;
  std::vector<int> indices;
  bool empty() const { return indices.empty(); }
};

/// The fill and the outline of one shape; either is empty when the shape has no such colour.
struct ShapeMesh {
  Mesh fill, line;
};

/// Fill and outline meshes of a rect, ellipse, polygon or line (a text shape gives nothing).
ShapeMesh Tessellate_shape(const Shape& shape);

/// Triangles covering a simple polygon, convex or not (indices into `polygon`).
std::vector<int> Tessellate_polygon(const std::vector<Point>& polygon);

/// A band of `width` centred on the path, with mitred corners, appended to `into`.
void Tessellate_stroke(const std::vector<Point>& path, bool closed, double width, Mesh& into);

}  // namespace escape
