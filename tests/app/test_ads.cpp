// The ad clients: the simulated network's timeline of events on a clock, the calls it records,
// and the client off Android that does nothing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/headless.h"

namespace escape {
namespace {

// Runs scripted calls against the simulated ad client on a clock the tests move by hand, and
// compares the events it sends with an expected list. A Network joins one client to one clock and
// writes the events down as text. The rows of kTimelines drive it through AdTimeline: time moves
// to a call's moment, the call is made, and at the end the clock runs on until the last events
// have arrived. The single tests take what such a row cannot hold: the banner's height, chosen
// faults, a client with no clock, and the calls the headless services record.
const char* const kTypes[] = {"banner", "interstitial", "rewarded"};
// Both tables are indexed by the enum's value, so their order has to follow AdType and AdEvent; an
// enumerator put in the middle would shift the names after it.
const char* const kEvents[] = {"Loaded",       "FailedToLoad", "Opened",
                               "Closed",       "LeftApp",      "SizeMeasured",
                               "BeganPlaying", "EndedPlaying", "RewardDelivered"};

// A client on its own clock, with every event it sends written down as "TIME TYPE EVENT".
struct Network {
  // Declared before `ads`, so it is built first and destroyed last, and outlives the client
  // attached to it.
  Clock clock;
  SimulatedAdClient ads;
  std::vector<std::string> heard;

  // The callback keeps `this`, so a Network has to stay where it was built and must not be copied
  // or moved.
  Network() {
    ads.attach(clock);
    ads.setUp("app-1", [this](AdType t, AdEvent e) {
      heard.push_back(std::to_string(static_cast<int>(clock.nowMs())) + " " +
                      kTypes[static_cast<int>(t)] + " " + kEvents[static_cast<int>(e)]);
    });
  }
  // Lets time pass up to `ms`, running every event due by then.
  void until(double ms) {
    // The clock counts in microseconds: 299 ms becomes 299000.
    auto us = static_cast<int64_t>(ms * 1000);
    // Due events run first, at their own times: a load made at 100 is written down as 400 although
    // the test waits until 60000. The clock is then put to the target, where there may be no
    // event, so that the next call starts from the right time.
    clock.runDueUntil(us);
    clock.setNow(us);
  }
};

using Call = std::function<void(SimulatedAdClient&)>;
struct Timed {
  double atMs;
  Call call;
};
struct Timeline {
  // Becomes the test's name, so it has to be unique and made of letters, digits and underscores.
  const char* name;
  // In ascending time, as the clock moves forward from one call to the next.
  std::vector<Timed> calls;
  std::vector<std::string> heard;
};

// These take the client as an argument so that one table serves a new client in every test. They
// stand above kTimelines because it copies them while the globals are initialized, in order of
// definition.
const Call prepareBanner = [](SimulatedAdClient& a) { a.prepareBanner("b"); };
const Call loadBanner = [](SimulatedAdClient& a) { a.loadBanner(); };
const Call disposeBanner = [](SimulatedAdClient& a) { a.disposeBanner(); };
const Call prepareInter = [](SimulatedAdClient& a) { a.prepareInterstitial("i"); };
const Call loadInter = [](SimulatedAdClient& a) { a.loadInterstitial(); };
const Call showInter = [](SimulatedAdClient& a) { a.showInterstitial(); };
const Call disposeInter = [](SimulatedAdClient& a) { a.disposeInterstitial(); };
const Call loadRewarded = [](SimulatedAdClient& a) { a.loadRewarded("r"); };
const Call showRewarded = [](SimulatedAdClient& a) { a.showRewarded(); };

// The rows share a few delays: a load answers after 300 ms, an interstitial closes 2000 ms after
// it opens, and a video ends after 3000 ms and closes 500 ms later. Failures are counted per kind:
// with interstitial loads at 0, 1000, 2000 and 4000 the last is the fourth and fails, while the
// rewarded load at 3000 does not count towards it.
const Timeline kTimelines[] = {
    {"banner_loads_then_measures",
     {{0, prepareBanner}, {100, loadBanner}},
     {"400 banner Loaded", "400 banner SizeMeasured"}},
    {"banner_not_prepared_never_loads", {{0, loadBanner}, {10, prepareBanner}}, {}},
    {"banner_disposed_while_loading_is_silent",
     {{0, prepareBanner}, {0, loadBanner}, {299, disposeBanner}},
     {}},
    {"banner_prepared_anew_answers_only_the_new_load",
     {{0, prepareBanner}, {0, loadBanner}, {200, prepareBanner}, {200, loadBanner}},
     {"500 banner Loaded", "500 banner SizeMeasured"}},
    {"interstitial_shown_opens_and_closes",
     {{0, prepareInter}, {0, loadInter}, {1000, showInter}},
     {"300 interstitial Loaded", "1000 interstitial Opened", "3000 interstitial Closed"}},
    {"interstitial_shown_before_it_loaded_does_nothing",
     {{0, prepareInter}, {0, loadInter}, {299, showInter}},
     {"300 interstitial Loaded"}},
    {"interstitial_shows_once_per_load",
     {{0, prepareInter}, {0, loadInter}, {300, showInter}, {400, showInter}},
     {"300 interstitial Loaded", "300 interstitial Opened", "2300 interstitial Closed"}},
    {"interstitial_disposed_after_loading_cannot_show",
     {{0, prepareInter}, {0, loadInter}, {500, disposeInter}, {600, showInter}},
     {"300 interstitial Loaded"}},
    {"interstitial_disposed_while_shown_sends_no_close",
     {{0, prepareInter}, {0, loadInter}, {300, showInter}, {1000, disposeInter}},
     {"300 interstitial Loaded", "300 interstitial Opened"}},
    {"interstitial_prepared_anew_forgets_the_loaded_one",
     {{0, prepareInter}, {0, loadInter}, {400, prepareInter}, {400, showInter}},
     {"300 interstitial Loaded"}},
    {"every_fourth_load_of_a_kind_fails",
     {{0, prepareInter},
      {0, loadInter},
      {1000, loadInter},
      {2000, loadInter},
      {3000, loadRewarded},
      {4000, loadInter},
      {5000, loadInter}},
     {"300 interstitial Loaded", "1300 interstitial Loaded", "2300 interstitial Loaded",
      "3300 rewarded Loaded", "4300 interstitial FailedToLoad", "5300 interstitial Loaded"}},
    {"rewarded_video_plays_to_the_end_then_closes",
     {{0, loadRewarded}, {1000, showRewarded}},
     {"300 rewarded Loaded", "1000 rewarded Opened", "1000 rewarded BeganPlaying",
      "4000 rewarded EndedPlaying", "4000 rewarded RewardDelivered", "4500 rewarded Closed"}},
    {"rewarded_video_shown_before_it_loaded_does_nothing",
     {{0, showRewarded}, {0, loadRewarded}, {100, showRewarded}},
     {"300 rewarded Loaded"}},
    {"rewarded_video_loading_the_next_keeps_the_one_playing",
     {{0, loadRewarded}, {300, showRewarded}, {1000, loadRewarded}},
     {"300 rewarded Loaded", "300 rewarded Opened", "300 rewarded BeganPlaying",
      "1300 rewarded Loaded", "3300 rewarded EndedPlaying", "3300 rewarded RewardDelivered",
      "3800 rewarded Closed"}},
};

class AdTimeline : public testing::TestWithParam<Timeline> {};

TEST_P(AdTimeline, test_events_arrive_on_the_clock) {
  // New for each row, since a count of loads carried over would change which load fails.
  Network net;
  for (const Timed& t : GetParam().calls) {
    // Events due at the call's own time come before the call, so an interstitial loaded at 0 can
    // be shown at exactly 300.
    net.until(t.atMs);
    t.call(net.ads);
  }
  // Far beyond the last expected event, so a late or surplus one would be caught too.
  net.until(60000);
  EXPECT_EQ(net.heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(SimulatedAdClient, AdTimeline, testing::ValuesIn(kTimelines),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SimulatedAdClient, test_events_never_come_from_inside_a_call) {
  Network net;
  net.ads.loadRewarded("r");
  net.until(300);
  // Drops the Loaded event, leaving the list to what showing sends.
  net.heard.clear();
  net.ads.showRewarded();
  EXPECT_TRUE(net.heard.empty());
  // The same time again: Opened and BeganPlaying are due at once but wait for the clock to run.
  // The end of the video is still 3000 ms away.
  net.until(300);
  EXPECT_EQ(net.heard.size(), 2u);
}

TEST(SimulatedAdClient, test_banner_measures_50_high_while_loaded) {
  Network net;
  std::vector<double> heightAtEvent;
  // Set up again with a callback that reads the height while the event is being delivered, which a
  // check after until() could not show.
  net.ads.setUp("app-1", [&](AdType, AdEvent) { heightAtEvent.push_back(net.ads.bannerHeight()); });
  net.ads.prepareBanner("b");
  net.ads.loadBanner();
  EXPECT_EQ(net.ads.bannerHeight(), 0);
  net.until(300);
  // Loaded already tells the height, so the banner can be placed on it.
  EXPECT_EQ(heightAtEvent, (std::vector<double>{50, 50}));
  EXPECT_EQ(net.ads.bannerHeight(), 50);
  net.ads.disposeBanner();
  EXPECT_EQ(net.ads.bannerHeight(), 0);

  // A failed load leaves it unmeasured.
  heightAtEvent.clear();
  // These are loads 2 to 4. Preparing anew silences the load before it, so just the fourth
  // answers, and that is the one that fails.
  for (int i = 0; i < 3; ++i) {
    net.ads.prepareBanner("b");
    net.ads.loadBanner();
  }
  net.until(1000);
  // One event that saw a height of 0, not an empty list.
  EXPECT_EQ(heightAtEvent, std::vector<double>{0});
  EXPECT_EQ(net.ads.bannerHeight(), 0);
}

TEST(SimulatedAdClient, test_faults_fail_the_chosen_loads_and_close_a_video_early) {
  Network net;
  SimulatedAdFaults faults;
  faults.failEvery = {0, 1, 2};  // banners never fail, interstitials always, every 2nd video
  faults.rewardedClosesEarly = true;
  // Faults are given at construction, so a second client is needed; `net` lends its clock and its
  // list.
  SimulatedAdClient ads(faults);
  ads.attach(net.clock);
  ads.setUp("app-1", [&](AdType t, AdEvent e) {
    net.heard.push_back(std::to_string(static_cast<int>(net.clock.nowMs())) + " " +
                        kTypes[static_cast<int>(t)] + " " + kEvents[static_cast<int>(e)]);
  });
  ads.prepareBanner("b");
  ads.prepareInterstitial("i");
  for (int i = 0; i < 4; ++i) {
    ads.loadBanner();
    ads.loadInterstitial();
    ads.loadRewarded("r");
    // Lets the round's answers arrive, 300 ms after the loads, before the next round starts.
    net.until(1000 * (i + 1));
  }
  std::vector<std::string> want;
  for (int i = 0; i < 4; ++i) {
    std::string at = std::to_string(1000 * i + 300);
    want.push_back(at + " banner Loaded");
    want.push_back(at + " banner SizeMeasured");
    want.push_back(at + " interstitial FailedToLoad");
    // Odd `i` is the 2nd and 4th load, the ones that failEvery = 2 fails.
    want.push_back(at + " rewarded " + (i % 2 ? "FailedToLoad" : "Loaded"));
  }
  EXPECT_EQ(net.heard, want);

  // The third video loaded; shown, it closes before its end, with no reward.
  net.heard.clear();
  // The fourth load failed at 3300, yet the video loaded at 2300 can still be shown.
  ads.showRewarded();
  net.until(10000);
  EXPECT_EQ(net.heard,
            (std::vector<std::string>{"4000 rewarded Opened", "4000 rewarded BeganPlaying",
                                      "5500 rewarded Closed"}));
}

TEST(SimulatedAdClient, test_loading_before_attach_is_an_error) {
  SimulatedAdClient ads;
  // Set up and prepared, so the missing clock is what is left to cause the error.
  ads.setUp("app-1", {});
  ads.prepareInterstitial("i");
  EXPECT_THROW(ads.loadInterstitial(), std::logic_error);
}

TEST(HeadlessAds, test_android_client_records_calls_and_the_other_does_nothing) {
  HeadlessServices android(true, true), desktop(false, true);
  Clock clock;
  android.attach(clock);
  desktop.attach(clock);
  EXPECT_TRUE(android.device.isAndroid());
  EXPECT_FALSE(desktop.device.isAndroid());
  int androidEvents = 0;
  for (AdClient* c : {android.ads.get(), desktop.ads.get()}) {
    // `c` is captured by value because the events arrive after the loop has moved on.
    c->setUp("app-1", [&, c](AdType, AdEvent) {
      EXPECT_EQ(c, android.ads.get()) << "the client off Android sends nothing";
      ++androidEvents;
    });
    c->prepareBanner("banner-1");
    c->placeBanner(0, 430.5);
    c->prepareInterstitial("inter-1");
    c->loadInterstitial();
    c->loadRewarded("reward-1");
    // Nothing has loaded yet, so this sends no events, but the call is recorded all the same.
    c->showRewarded();
  }
  // Ten seconds in microseconds, well past both loads.
  clock.runDueUntil(10'000'000);
  EXPECT_EQ(androidEvents, 2);  // the two loads
  EXPECT_EQ(android.adCalls(), (std::vector<std::string>{
                                   "setUp app-1", "prepareBanner banner-1", "placeBanner 0 430.5",
                                   "prepareInterstitial inter-1", "loadInterstitial",
                                   "loadRewarded reward-1", "showRewarded"}));
  EXPECT_TRUE(desktop.adCalls().empty());
}

}  // namespace
}  // namespace escape
