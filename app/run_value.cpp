/*
 * Compares query values with expected ones and writes them as JSON. Both sides share one tolerance
 * for numbers, so that equality and ordering never contradict each other.
 */
#include "app/run_value.h"

#include <cmath>

namespace escape::run {

namespace {

// Positions and rotations come out of tweens and transforms; a difference this small is not one
// a person could see or a script could mean.
bool sameNumber(double a, double b) {
  // The tolerance is absolute up to 1 and grows with the larger number beyond: near 1000000 it is
  // 0.001.
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

bool same(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return sameNumber(a.get<double>(), b.get<double>());
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  // A number or list never equals a value of another kind; what is left compares exactly.
  if (a.is_number() || b.is_number() || a.is_array() || b.is_array()) return false;
  return a == b;
}

Json wholeNumbers(const Json& v) {
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Below 1e15 a whole double converts to int64_t without loss, so 3.0 prints as 3; larger ones
    // stay floating point.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
      return static_cast<int64_t>(d);
    return v;
  }
  if (!v.is_array()) return v;
  Json out = Json::array();
  for (const Json& e : v) out.push_back(wholeNumbers(e));
  return out;
}

}  // namespace

bool Value_holds(const Json& found, Op op, const Json& expected) {
  switch (op) {
    case Op::Eq:
      return same(found, expected);
    case Op::Ne:
      return !same(found, expected);
    default:
      break;
  }
  if (!found.is_number() || !expected.is_number()) return false;
  double a = found.get<double>(), b = expected.get<double>();
  switch (op) {
    case Op::Lt:
      // Nearly equal numbers are not "less", so for finite numbers just one of <, == and > holds.
      return a < b && !sameNumber(a, b);
    case Op::Le:
      return a < b || sameNumber(a, b);
    case Op::Gt:
      return a > b && !sameNumber(a, b);
    default:
      return a > b || sameNumber(a, b);
  }
}

std::string Value_format(const Json& v) {
  return wholeNumbers(v).dump();
}

}  // namespace escape::run
