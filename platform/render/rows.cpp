#include "platform/render/rows.h"

#include <algorithm>
#include <cmath>

namespace escape {

namespace {

// The columns [x0, x1) whose centres lie inside the box on the row whose centre is `yc`.
bool extent(const RoundBox& b, double yc, int& x0, int& x1) {
  if (yc < b.y0 || yc >= b.y1 || b.x1 <= b.x0) return false;
  double dx = b.rx;
  if (b.ry > 0 && b.rx > 0) {
    double dy = yc < b.y0 + b.ry ? b.y0 + b.ry - yc : yc > b.y1 - b.ry ? yc - (b.y1 - b.ry) : 0;
    double f = dy / b.ry;
    dx = b.rx * std::sqrt(std::max(0.0, 1 - f * f));
  }
  x0 = static_cast<int>(std::lround(b.x0 + b.rx - dx));
  x1 = static_cast<int>(std::lround(b.x1 - b.rx + dx));
  return x1 > x0;
}

struct Spans {
  int n = 0;
  int x[4];  // up to two spans: [x0, x1), [x2, x3)
  bool operator==(const Spans& o) const {
    return n == o.n && std::equal(x, x + 2 * n, o.x);
  }
};

}  // namespace

void Rows_append(const RoundBox& outer, const RoundBox* inner, int rowFrom, int rowTo,
                 std::vector<SDL_Rect>& out) {
  int first = std::max(rowFrom, static_cast<int>(std::ceil(outer.y0 - 0.5)));
  int last = std::min(rowTo, static_cast<int>(std::ceil(outer.y1 - 0.5)));
  Spans run;
  int runStart = first;
  auto flush = [&](int endRow) {
    for (int i = 0; i < run.n; ++i)
      out.push_back({run.x[2 * i], runStart, run.x[2 * i + 1] - run.x[2 * i], endRow - runStart});
  };
  for (int y = first; y < last; ++y) {
    Spans row;
    int a0, a1;
    if (extent(outer, y + 0.5, a0, a1)) {
      int b0, b1;
      if (inner && extent(*inner, y + 0.5, b0, b1) && b0 < a1 && b1 > a0) {
        if (b0 > a0) row.x[2 * row.n] = a0, row.x[2 * row.n + 1] = b0, ++row.n;
        if (a1 > b1) row.x[2 * row.n] = b1, row.x[2 * row.n + 1] = a1, ++row.n;
      } else {
        row.x[0] = a0, row.x[1] = a1, row.n = 1;
      }
    }
    if (!(row == run)) {
      flush(y);
      run = row;
      runStart = y;
    }
  }
  flush(last);
}

}  // namespace escape
