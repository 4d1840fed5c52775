// SlotSet: a set of small indices (the stage's frame-pass order slots) as a bit array, walked in
// index order while it changes: what is added ahead of the walk is met, what is taken out is not.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace escape {

class SlotSet {
 public:
  static constexpr size_t npos = SIZE_MAX;

  void clear() { std::fill(words_.begin(), words_.end(), 0); }
  void add(size_t i) {
    if (i / 64 >= words_.size()) words_.resize(i / 64 + 1);
    words_[i / 64] |= uint64_t{1} << (i % 64);
  }
  void remove(size_t i) {
    if (i / 64 < words_.size()) words_[i / 64] &= ~(uint64_t{1} << (i % 64));
  }
  void set(size_t i, bool on) { on ? add(i) : remove(i); }
  bool any() const {
    for (uint64_t w : words_)
      if (w) return true;
    return false;
  }
  /// The least index in the set at or after `i`, or npos.
  size_t next(size_t i) const {
    for (size_t w = i / 64; w < words_.size(); ++w) {
      uint64_t bits = w == i / 64 ? words_[w] & (~uint64_t{0} << (i % 64)) : words_[w];
      if (bits) return w * 64 + static_cast<size_t>(std::countr_zero(bits));
    }
    return npos;
  }

 private:
  std::vector<uint64_t> words_;
};

}  // namespace escape
