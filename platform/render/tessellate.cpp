/*
 * Turns a shape into an outline of points, then covers its inside with triangles by ear clipping
 * and its edge with a band by pushing every point out to both sides. Tessellate_shape picks the
 * outline by kind and hands the same points to the fill and the stroke. No state is kept between
 * calls. Curves are split by their size in shape units, not output pixels, so one mesh serves at
 * whatever scale it is drawn.
 */
#include "platform/render/tessellate.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace escape {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Positive when the path a, b, c turns from the x axis towards the y axis, negative for the other
// way, zero when the points are collinear.
double cross(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// Shoelace sum; its sign follows the same turning direction as cross.
double signedArea(const std::vector<Point>& p) {
  double s = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Point &a = p[i], &b = p[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

// Inside or on the edge of triangle abc, whose corners turn the positive way.
bool inTriangle(Point p, Point a, Point b, Point c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Adds steps + 1 points, both ends included.
void appendArc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double from,
               double to, int steps) {
  for (int i = 0; i <= steps; ++i) {
    double a = from + (to - from) * i / steps;
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

std::vector<Point> rectOutline(const Shape& s) {
  double r = std::min({s.radius, s.w / 2, s.h / 2});
  if (r <= 0) return {{s.x, s.y}, {s.x + s.w, s.y}, {s.x + s.w, s.y + s.h}, {s.x, s.y + s.h}};
  // A radius of 10 gives 7 steps, so 8 points a corner and 32 in all.
  int steps = std::clamp(static_cast<int>(r / 2) + 2, 3, 12);
  std::vector<Point> p;
  double l = s.x + r, t = s.y + r, rt = s.x + s.w - r, b = s.y + s.h - r;
  appendArc(p, rt, t, r, r, -kPi / 2, 0, steps);
  appendArc(p, rt, b, r, r, 0, kPi / 2, steps);
  appendArc(p, l, b, r, r, kPi / 2, kPi, steps);
  appendArc(p, l, t, r, r, kPi, 3 * kPi / 2, steps);
  return p;
}

std::vector<Point> ellipseOutline(const Shape& s) {
  int steps = std::clamp(static_cast<int>((s.w + s.h) / 4), 16, 72);
  std::vector<Point> p;
  appendArc(p, s.x + s.w / 2, s.y + s.h / 2, s.w / 2, s.h / 2, 0, 2 * kPi, steps);
  // Sine and cosine of a full turn may be off by rounding, so the exact comparison in
  // Tessellate_stroke could miss this repeat.
  p.pop_back();  // the last point repeats the first
  return p;
}

// Unit normal, the direction turned by a quarter: (1, 0) gives (0, 1). The points must differ, or
// the length divided by is zero.
Point normalOf(Point from, Point to) {
  double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
  return {-dy / len, dx / len};
}

}  // namespace

std::vector<int> Tessellate_polygon(const std::vector<Point>& polygon) {
  std::vector<int> out;
  if (polygon.size() < 3) return out;
  std::vector<int> ring(polygon.size());
  std::iota(ring.begin(), ring.end(), 0);
  // Only the order of visiting is reversed, so a positive cross means convex below while the
  // indices still refer to the caller's points.
  if (signedArea(polygon) < 0) std::reverse(ring.begin(), ring.end());
  // Ear clipping: cut off a convex corner that holds no other point, until a triangle is left.
  while (ring.size() > 3) {
    // ear == n stands for "none found" and also ends the search at the first ear.
    size_t n = ring.size(), ear = n;
    for (size_t i = 0; i < n && ear == n; ++i) {
      int a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
      if (cross(polygon[a], polygon[b], polygon[c]) <= 0) continue;
      bool holds = std::any_of(ring.begin(), ring.end(), [&](int k) {
        return k != a && k != b && k != c &&
               inTriangle(polygon[k], polygon[a], polygon[b], polygon[c]);
      });
      if (!holds) ear = i;
    }
    if (ear == n) break;  // degenerate (collinear) rest: fanned below
    out.insert(out.end(), {ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
    ring.erase(ring.begin() + static_cast<long>(ear));
  }
  // A remaining triangle is a fan of one. Each ear removes one point, so n points always give n -
  // 2 triangles.
  for (size_t i = 1; i + 1 < ring.size(); ++i)
    out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
  return out;
}

void Tessellate_stroke(const std::vector<Point>& path, bool closed, double width, Mesh& into) {
  // Repeated neighbours are dropped first because normalOf cannot take a segment of no length.
  std::vector<Point> p;
  for (Point q : path)
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
  if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
    p.pop_back();
  size_t n = p.size();
  if (n < 2 || width <= 0) return;
  double hw = width / 2;
  // Indices start after the points already in the mesh, so earlier triangles stay valid.
  int base = static_cast<int>(into.points.size());
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    Point prev = p[(i + n - 1) % n], next = p[(i + 1) % n];
    // An open end has one segment, whose normal serves for both sides and cuts the band off
    // square.
    Point n0 = hasPrev ? normalOf(prev, p[i]) : normalOf(p[i], next);
    Point n1 = hasNext ? normalOf(p[i], next) : n0;
    Point m{n0.x + n1.x, n0.y + n1.y};
    double len = std::hypot(m.x, m.y);
    if (len < 1e-9) m = n0, len = 1;  // the path turns back on itself
    m = {m.x / len, m.y / len};
    // Mitre length, limited so sharp corners do not spike.
    double k = hw / std::max(m.x * n0.x + m.y * n0.y, 0.5);
    // At a right angle the dot product is about 0.71, so a width of 4 moves the corner 2.83; the
    // floor of 0.5 caps it at 4. Point i owns vertices base + 2i and base + 2i + 1.
    into.points.push_back({p[i].x + m.x * k, p[i].y + m.y * k});
    into.points.push_back({p[i].x - m.x * k, p[i].y - m.y * k});
  }
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    // The modulo joins the last segment of a closed path to the first pair of vertices.
    int a = base + static_cast<int>(2 * i), b = base + static_cast<int>(2 * ((i + 1) % n));
    into.indices.insert(into.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
  }
}

ShapeMesh Tessellate_shape(const Shape& s) {
  ShapeMesh m;
  std::vector<Point> outline;
  switch (s.kind) {
    case ShapeKind::Rect:
      outline = rectOutline(s);
      break;
    case ShapeKind::Ellipse:
      outline = ellipseOutline(s);
      break;
    case ShapeKind::Polygon:
      outline = s.points;
      break;
    case ShapeKind::Line:
      // A line is only an outline; it takes its fill colour when it has no line colour.
      if (s.line || s.fill) Tessellate_stroke(s.points, false, s.lineWidth, m.line);
      return m;
    case ShapeKind::Text:
      return m;
  }
  if (s.fill) {
    // The points are copied in outline order, which the indices rely on. Under three points give
    // no indices, so the mesh counts as empty.
    m.fill.points = outline;
    m.fill.indices = Tessellate_polygon(outline);
  }
  if (s.line) Tessellate_stroke(outline, true, s.lineWidth, m.line);
  return m;
}

}  // namespace escape
