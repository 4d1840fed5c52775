// The headless services the runner drives: the simulated network and the ad clients.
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

TEST(HeadlessAds, test_android_client_records_calls_and_the_other_does_nothing) {
  HeadlessServices android(true, true), desktop(false, true);
  EXPECT_TRUE(android.device.isAndroid());
  EXPECT_FALSE(desktop.device.isAndroid());
  for (AdClient* c : {android.ads.get(), desktop.ads.get()}) {
    c->setUp("app-1", [](AdType, AdEvent) { FAIL() << "no event is sent"; });
    c->prepareBanner("banner-1");
    c->placeBanner(0, 430.5);
    c->loadInterstitial();
    c->showRewarded();
  }
  EXPECT_EQ(android.ads->calls(),
            (std::vector<std::string>{"setUp app-1", "prepareBanner banner-1",
                                      "placeBanner 0 430.5", "loadInterstitial", "showRewarded"}));
  EXPECT_TRUE(desktop.ads->calls().empty());
}

}  // namespace
}  // namespace escape
