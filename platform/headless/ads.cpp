/*
 * Plays an ad network by scheduling events on the app's clock. An operation is logged first, even
 * when it then has no effect, and works on the slot of its ad kind. Loads and shows go through
 * send, whose callback marks the slot loaded on a Loaded event and tells the app's handler; a show
 * needs that mark and clears it. Preparing or disposing a banner or interstitial moves the slot's
 * generation on, which silences callbacks still waiting.
 */
#include <sstream>
#include <stdexcept>

#include "platform/headless/headless.h"

namespace escape {

namespace {
constexpr double kLoadMs = 300;
constexpr double kBannerHeight = 50;

// What a shown ad sends, from the moment it is shown.
const std::vector<std::pair<double, AdEvent>> kInterstitialShow = {{0, AdEvent::Opened},
                                                                   {2000, AdEvent::Closed}};
// Times count from the show, not from the event before: Closed at 3500 comes 500 ms after the
// reward.
const std::vector<std::pair<double, AdEvent>> kRewardedShow = {{0, AdEvent::Opened},
                                                               {0, AdEvent::BeganPlaying},
                                                               {3000, AdEvent::EndedPlaying},
                                                               {3000, AdEvent::RewardDelivered},
                                                               {3500, AdEvent::Closed}};
const std::vector<std::pair<double, AdEvent>> kRewardedClosedEarly = {
    {0, AdEvent::Opened}, {0, AdEvent::BeganPlaying}, {1500, AdEvent::Closed}};

std::string call(const char* name, std::initializer_list<std::string> args = {}) {
  std::string s = name;
  for (const std::string& a : args) s += " " + a;
  return s;
}

// Stream formatting keeps the log short: 430.0 is written as 430, where std::to_string would give
// 430.000000.
std::string number(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
}  // namespace

Clock& SimulatedAdClient::clock() {
  if (!clock_) throw std::logic_error("the simulated ad client was used before attach()");
  return *clock_;
}

void SimulatedAdClient::send(AdType type, double ms, AdEvent event) {
  // Copied into the callback as it was when scheduled; the comparison there fails once forget has
  // run in between.
  uint64_t generation = slot(type).generation;
  clock().delay(ms, [this, type, generation, event] {
    Slot& s = slot(type);
    if (s.generation != generation) return;  // prepared anew or disposed since
    // Set before the handler runs, so the app can show the ad from inside its Loaded handler.
    if (event == AdEvent::Loaded) s.loaded = true;
    if (onEvent_) onEvent_(type, event);
  });
}

void SimulatedAdClient::load(AdType type) {
  Slot& s = slot(type);
  if (!s.prepared) return;
  // forget leaves this count alone, so failures keep their rhythm when the app prepares anew
  // before each load: with 4, loads 4 and 8 fail.
  ++s.loads;
  int failEvery = faults_.failEvery[static_cast<int>(type)];
  if (failEvery > 0 && s.loads % failEvery == 0) {
    send(type, kLoadMs, AdEvent::FailedToLoad);
    return;
  }
  send(type, kLoadMs, AdEvent::Loaded);
  if (type == AdType::Banner) send(type, kLoadMs, AdEvent::SizeMeasured);
}

void SimulatedAdClient::show(AdType type, const std::vector<std::pair<double, AdEvent>>& timeline) {
  Slot& s = slot(type);
  if (!s.loaded) return;
  // Cleared at once, not at Closed, so a second show does nothing until another load has answered.
  s.loaded = false;
  for (const auto& [ms, event] : timeline) send(type, ms, event);
}

void SimulatedAdClient::forget(AdType type, bool prepared) {
  Slot& s = slot(type);
  s.prepared = prepared;
  s.loaded = false;
  ++s.generation;
}

void SimulatedAdClient::setUp(const std::string& appId,
                              std::function<void(AdType, AdEvent)> onEvent) {
  calls_.push_back(call("setUp", {appId}));
  onEvent_ = std::move(onEvent);
}
void SimulatedAdClient::prepareBanner(const std::string& unit) {
  calls_.push_back(call("prepareBanner", {unit}));
  forget(AdType::Banner, true);
}
void SimulatedAdClient::loadBanner() {
  calls_.push_back(call("loadBanner"));
  load(AdType::Banner);
}
void SimulatedAdClient::disposeBanner() {
  calls_.push_back(call("disposeBanner"));
  forget(AdType::Banner, false);
}
void SimulatedAdClient::placeBanner(double x, double y) {
  calls_.push_back(call("placeBanner", {number(x), number(y)}));
}
double SimulatedAdClient::bannerHeight() const {
  return slots_[static_cast<int>(AdType::Banner)].loaded ? kBannerHeight : 0;
}
void SimulatedAdClient::prepareInterstitial(const std::string& unit) {
  calls_.push_back(call("prepareInterstitial", {unit}));
  forget(AdType::Interstitial, true);
}
void SimulatedAdClient::loadInterstitial() {
  calls_.push_back(call("loadInterstitial"));
  load(AdType::Interstitial);
}
void SimulatedAdClient::showInterstitial() {
  calls_.push_back(call("showInterstitial"));
  show(AdType::Interstitial, kInterstitialShow);
}
void SimulatedAdClient::disposeInterstitial() {
  calls_.push_back(call("disposeInterstitial"));
  forget(AdType::Interstitial, false);
}
// A rewarded video needs no preparing: each load names its unit.
void SimulatedAdClient::loadRewarded(const std::string& unit) {
  calls_.push_back(call("loadRewarded", {unit}));
  // forget never runs for this kind, so its generation stays put and a new load does not cancel
  // events still waiting.
  slot(AdType::Rewarded).prepared = true;
  load(AdType::Rewarded);
}
void SimulatedAdClient::showRewarded() {
  calls_.push_back(call("showRewarded"));
  show(AdType::Rewarded, faults_.rewardedClosesEarly ? kRewardedClosedEarly : kRewardedShow);
}

}  // namespace escape
