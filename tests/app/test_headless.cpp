// The headless services the runner drives: the simulated network (the ad clients: test_ads.cpp).
#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace escape {
namespace {

bool anyActive(const NetworkService& n) {
  std::vector<NetworkInterface> list = n.interfaces().value();
  for (const NetworkInterface& i : list)
    if (i.active) return true;
  return false;
}

TEST(HeadlessNetwork, test_switching_tells_every_listener_after_the_change) {
  HeadlessNetwork net(true);
  EXPECT_TRUE(anyActive(net));
  std::vector<std::string> heard;
  net.onChange("a", [&] { heard.push_back(anyActive(net) ? "a:on" : "a:off"); });
  net.onChange("b", [&] {
    heard.push_back("b");
    net.onChange("c", {});  // a listener removed during the change is not told
  });
  net.onChange("c", [&] { heard.push_back("c"); });
  net.setOnline(false);
  EXPECT_FALSE(anyActive(net));
  EXPECT_EQ(heard, (std::vector<std::string>{"a:off", "b"}));

  net.onChange("a", {});
  heard.clear();
  net.setOnline(true);
  EXPECT_TRUE(anyActive(net));
  EXPECT_EQ(heard, std::vector<std::string>{"b"});
  EXPECT_FALSE(anyActive(HeadlessNetwork(false)));
}

}  // namespace
}  // namespace escape
