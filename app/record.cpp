/*
 * Keeps the replay's clock in `now_` and writes commands with the waits between them. `target`
 * offers only times a whole number of milliseconds from `now_`, so the division in `write` loses
 * nothing for them.
 */
#include "app/record.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace escape {

namespace {
constexpr int64_t kMs = 1000;

// Rounds down for negative `a` too, where plain division rounds towards zero: -1500 by 1000 gives
// -2, not -1. `b` must be positive.
int64_t floorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
}  // namespace

void Recorder::open(const std::string& path, const std::string& header) {
  out_.open(path, std::ios::trunc);
  if (!out_) throw std::runtime_error(path + ": cannot be written");
  path_ = path;
  out_ << header;
  out_.flush();
}

int64_t Recorder::target(int64_t wishUs, int64_t atLeastUs) const {
  int64_t steps = floorDiv(wishUs - now_, kMs);
  // With `now_` 0, the clock at 16667 and a wish of 16900, `steps` is 16 but `least` is 17, so the
  // result is 17000, slightly past the wish.
  int64_t least = std::max<int64_t>(0, -floorDiv(now_ - atLeastUs, kMs));  // ceil
  return now_ + std::max(steps, least) * kMs;
}

void Recorder::write(int64_t us, const std::string& command) {
  int64_t waitMs = (us - now_) / kMs;
  now_ = us;
  if (!out_.is_open()) return;
  if (waitMs > 0) out_ << "wait " << waitMs << "\n";
  out_ << command << "\n";
  out_.flush();  // a crash of the game keeps what was played
  if (!out_) throw std::runtime_error(path_ + ": cannot be written");
}

void Recorder::finish(int64_t us) {
  if (!out_.is_open()) return;
  int64_t waitMs = (us - now_) / kMs;
  if (waitMs > 0) out_ << "wait " << waitMs << "\n";
  out_.close();
}

double Record_round(double v) {
  // Halves go away from zero: 0.125 becomes 0.13.
  return std::round(v * 100) / 100;
}

std::string Record_number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", Record_round(v));
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  // The point stops the loop above, so 100.00 ends as "100" and 12.50 as "12.5".
  if (s.back() == '.') s.pop_back();
  // A small negative such as -0.001 rounds to minus zero and would be written "-0".
  if (s == "-0") s = "0";
  return s;
}

const char* Record_keyName(DeviceKey k) {
  switch (k) {
    case DeviceKey::Back:
      return "back";
    case DeviceKey::Menu:
      return "menu";
    case DeviceKey::Search:
      return "search";
  }
  return "back";
}

}  // namespace escape
