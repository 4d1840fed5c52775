// Geometry and tweens round every product on its own, as x86-64 does, so that a fused
// multiply-add (which compilers for ARM emit unless told not to) cannot make one processor's
// display tree differ from another's in the last bit. The expected values are computed with each
// product stored through a volatile, which no compiler may fuse with the sum that follows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/stage.h"

namespace escape {
namespace {

double rounded(double x, double y) {
  volatile double p = x * y;
  return p;
}
// The exact value, in hexadecimal, so that a failure shows the bits that differ.
std::string bits(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}
// x*y + u*v + w with each product rounded, summed left to right.
double sumOfProducts(double x, double y, double u, double v, double w = 0) {
  volatile double s = rounded(x, y) + rounded(u, v);
  return s + w;
}

TEST(Rounding, test_composed_transforms_round_each_product) {
  const Transform cases[][2] = {
      {{0.51961524227066325, 0.29999999999999999, -0.29999999999999999, 0.51961524227066325, 123.4,
        56.7},
       {0.75, 0.1, 0.2, 0.75, 10.1, 20.3}},
      {{-0.43, 0.61, -0.61, -0.43, 0.3, -17.9}, {1.3, -0.7, 0.7, 1.3, 401.7, 3.3}},
      {{0.6, 0, 0, 0.6, 685.5, 0.25}, {0.9063, 0.4226, -0.4226, 0.9063, 12.34, 56.78}},
  };
  for (const auto& [l, r] : cases) {
    const Transform t = l * r;
    EXPECT_EQ(bits(t.a), bits(sumOfProducts(l.a, r.a, l.c, r.b)));
    EXPECT_EQ(bits(t.b), bits(sumOfProducts(l.b, r.a, l.d, r.b)));
    EXPECT_EQ(bits(t.c), bits(sumOfProducts(l.a, r.c, l.c, r.d)));
    EXPECT_EQ(bits(t.d), bits(sumOfProducts(l.b, r.c, l.d, r.d)));
    EXPECT_EQ(bits(t.tx), bits(sumOfProducts(l.a, r.tx, l.c, r.ty, l.tx)));
    EXPECT_EQ(bits(t.ty), bits(sumOfProducts(l.b, r.tx, l.d, r.ty, l.ty)));
  }
}

TEST(Rounding, test_a_tween_step_rounds_the_product_before_the_sum) {
  Library lib;
  Library_loadText(lib, R"({"frameRate": 20, "root": "R", "symbols": {"R": {}}})", "t.json");
  const std::pair<double, double> cases[] = {{0.1, 45.3}, {3.3, 7.77}, {17.25, 0.7}};
  for (const auto& [from, to] : cases) {
    Stage stage(lib);
    ClipPtr root = stage.createRoot();
    root->setX(from);
    stage.clock().tween(root, TweenProp::X, to, 400, Ease::Default);
    stage.clock().setNow(100'000);  // a quarter of the way: eased 0.25 * (2 - 0.25) = 0.4375
    stage.clock().stepTweens();
    volatile double step = rounded(to - from, 0.4375);
    EXPECT_EQ(bits(root->x()), bits(from + step)) << from << " to " << to;
  }
}

}  // namespace
}  // namespace escape
