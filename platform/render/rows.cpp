#include "platform/render/rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace escape {

namespace {

int roundToInt(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

// The first row whose centre lies at or below `y`.
int rowAt(double y) {
  return static_cast<int>(std::ceil(y - 0.5));
}

bool rounded(const RoundBox& b) {
  return b.rx > 0 && b.ry > 0;
}

// Whether the row whose centre is `yc` lies in a band of rounded corners of the box.
bool inCorners(const RoundBox& b, double yc) {
  return rounded(b) && yc >= b.y0 && yc < b.y1 && (yc < b.y0 + b.ry || yc > b.y1 - b.ry);
}

// The columns [x0, x1) whose centres lie inside the box on the row whose centre is `yc`.
bool extent(const RoundBox& b, double yc, int& x0, int& x1) {
  if (yc < b.y0 || yc >= b.y1 || b.x1 <= b.x0) return false;
  double dx = b.rx;
  if (inCorners(b, yc)) {
    double dy = yc < b.y0 + b.ry ? b.y0 + b.ry - yc : yc - (b.y1 - b.ry);
    double f = dy / b.ry;
    dx = b.rx * std::sqrt(std::max(0.0, 1 - f * f));
  }
  x0 = roundToInt(b.x0 + b.rx - dx);
  x1 = roundToInt(b.x1 - b.rx + dx);
  return x1 > x0;
}

struct Spans {
  int n = 0;
  int x[4];  // up to two spans: [x0, x1), [x2, x3)
  bool operator==(const Spans& o) const {
    return n == o.n && (n < 1 || (x[0] == o.x[0] && x[1] == o.x[1])) &&
           (n < 2 || (x[2] == o.x[2] && x[3] == o.x[3]));
  }
};

}  // namespace

void Rows_append(const RoundBox& outer, const RoundBox* inner, int rowFrom, int rowTo,
                 std::vector<SDL_Rect>& out) {
  int first = std::max(rowFrom, rowAt(outer.y0));
  int last = std::min(rowTo, rowAt(outer.y1));
  // Rows where what a row covers may change; between them, outside the rounded corners, every
  // row covers the same columns, so only the first of them is looked at.
  int marks[8] = {
      rowAt(outer.y0 + outer.ry), rowAt(outer.y1 - outer.ry), last, last, last, last, last, last};
  if (inner) {
    marks[2] = rowAt(inner->y0), marks[3] = rowAt(inner->y0 + inner->ry);
    marks[4] = rowAt(inner->y1 - inner->ry), marks[5] = rowAt(inner->y1);
  }
  Spans run;
  int runStart = first;
  auto flush = [&](int endRow) {
    for (int i = 0; i < run.n; ++i)
      out.push_back({run.x[2 * i], runStart, run.x[2 * i + 1] - run.x[2 * i], endRow - runStart});
  };
  for (int y = first; y < last;) {
    const double yc = y + 0.5;
    Spans row;
    int a0, a1;
    if (extent(outer, yc, a0, a1)) {
      int b0, b1;
      if (inner && extent(*inner, yc, b0, b1) && b0 < a1 && b1 > a0) {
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
    int next = y + 1;
    if (!inCorners(outer, yc) && !(inner && inCorners(*inner, yc))) {
      next = last;
      for (int m : marks)
        if (m > y) next = std::min(next, m);
    }
    y = std::max(next, y + 1);
  }
  flush(last);
}

bool RowsCache::Key::operator==(const Key& o) const {
  // Bitwise, as the hash is: equal numbers spelt alike are one key.
  return std::memcmp(v, o.v, sizeof v) == 0 && hasInner == o.hasInner && rowFrom == o.rowFrom &&
         rowTo == o.rowTo;
}

size_t RowsCache::Hash::operator()(const Key& k) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
  for (double d : k.v) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    mix(bits);
  }
  mix(static_cast<uint64_t>(k.hasInner));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(k.rowFrom)) << 32 |
      static_cast<uint32_t>(k.rowTo));
  return static_cast<size_t>(h ^ (h >> 29));
}

void RowsCache::append(const RoundBox& outer, const RoundBox* inner, int rowFrom, int rowTo,
                       std::vector<SDL_Rect>& out) {
  Key k{{outer.x0, outer.y0, outer.x1, outer.y1, outer.rx, outer.ry},
        inner != nullptr,
        rowFrom,
        rowTo};
  if (inner) {
    const double in[6] = {inner->x0, inner->y0, inner->x1, inner->y1, inner->rx, inner->ry};
    std::copy(in, in + 6, k.v + 6);
  }
  auto [it, fresh] = rows_.try_emplace(k);
  Entry& e = it->second;
  if (fresh) Rows_append(outer, inner, rowFrom, rowTo, e.rects);
  if (e.used != frame_) ++usedThisFrame_;
  e.used = frame_;
  out.insert(out.end(), e.rects.begin(), e.rects.end());
}

void RowsCache::endFrame() {
  if (rows_.size() > 2 * usedThisFrame_ + 256)
    std::erase_if(rows_, [&](const auto& kv) { return kv.second.used != frame_; });
  ++frame_;
  usedThisFrame_ = 0;
}

}  // namespace escape
