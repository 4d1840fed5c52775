// The platform services without a device, for `escape run` and the tests.
//
// Provides:
// - HeadlessSound: counts the sounds started; stopAll does nothing audible.
// - HeadlessBrowser: records every address opened instead of opening it.
// - HeadlessNetwork: a simulated device with one interface, active unless started offline;
//   `setOnline` switches it and fires the change listeners.
// - HeadlessDevice: Android or not as told, the keep-awake flag, exit as a flag, the handlers
//   of keys and lifecycle events kept for the runner to call.
// - NullAdClient: the client off Android; every operation does nothing.
// - SimulatedAdClient: the client with `--android`, a stand-in for a real ad network: loads take
//   time and some fail, shown ads open and close, all on the app's clock; every call is recorded.
// - HeadlessServices: one of each, and the `Platform` over them and a store provider.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/device_state.h"
#include "platform/keyed_list.h"
#include "platform/services.h"

namespace escape {

class HeadlessSound : public SoundService {
 public:
  void play(const std::string&) override { ++played_; }
  void stopAll() override {}
  /// How many sounds have been started so far.
  int played() const { return played_; }

 private:
  int played_ = 0;
};

class HeadlessBrowser : public BrowserService {
 public:
  void open(const std::string& url) override { opened_.push_back(url); }
  /// Every address opened so far, oldest first.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

class HeadlessNetwork : public NetworkService {
 public:
  /// One interface, "wlan0", active when `online`.
  explicit HeadlessNetwork(bool online);
  std::optional<std::vector<NetworkInterface>> interfaces() const override;
  void onChange(const std::string& key, std::function<void()> fn) override;
  /// Every interface inactive, or one active; then every change listener runs.
  void setOnline(bool online);
  bool online() const;

 private:
  std::vector<NetworkInterface> interfaces_;
  KeyedList<std::function<void()>> listeners_;
};

class HeadlessDevice : public DeviceState {
 public:
  explicit HeadlessDevice(bool android) : android_(android) {}
  bool isAndroid() const override { return android_; }

 private:
  bool android_;
};

/// Off Android: the ad network is not there, so nothing happens and nothing is recorded.
class NullAdClient : public AdClient {
 public:
  void setUp(const std::string&, std::function<void(AdType, AdEvent)>) override {}
  void prepareBanner(const std::string&) override {}
  void loadBanner() override {}
  void disposeBanner() override {}
  void placeBanner(double, double) override {}
  double bannerHeight() const override { return 0; }
  void prepareInterstitial(const std::string&) override {}
  void loadInterstitial() override {}
  void showInterstitial() override {}
  void disposeInterstitial() override {}
  void loadRewarded(const std::string&) override {}
  void showRewarded() override {}
};

/// How the simulated ad network misbehaves, for trying the app against a failing network.
struct SimulatedAdFaults {
  /// Per ad kind (banner, interstitial, rewarded video): every n-th load fails; 1 fails every
  /// load, 0 none.
  std::array<int, 3> failEvery{4, 4, 4};
  /// A shown rewarded video is closed before its end: it never ends playing nor rewards.
  bool rewardedClosesEarly = false;
};

/// With `--android`: behaves as an ad network would, on the app's clock, and records every call
/// as its name and arguments ("prepareBanner banner-1", "placeBanner 0 430").
///
/// Nothing is drawn: a shown ad covers nothing, only its events tell the app about it. Events are
/// never sent from inside a call; "at once" means on the clock at the current time. The timeline:
/// - a load of a prepared banner or interstitial, or of a rewarded video, answers after 300 ms:
///   by default the 4th, 8th, 12th... load of each kind fails (FailedToLoad), the others send
///   Loaded (`SimulatedAdFaults` changes that per kind); a loaded banner measures 50 high and
///   sends SizeMeasured right after Loaded;
/// - showing a loaded interstitial uses it up: Opened at once, Closed 2000 ms later;
/// - showing a loaded rewarded video uses it up: Opened and BeganPlaying at once, EndedPlaying and
///   RewardDelivered 3000 ms later, Closed 500 ms after that; or, when it is set to close early,
///   Closed 1500 ms after it began, with no EndedPlaying and no reward;
/// - a show with nothing loaded, or a load of an ad not prepared, does nothing;
/// - preparing or disposing an ad forgets what was loaded, and whatever the old ad still had
///   scheduled (a load's answer, a close) is never sent.
/// attach() must come before the first load or show; set-up alone needs no clock.
class SimulatedAdClient : public AdClient {
 public:
  explicit SimulatedAdClient(SimulatedAdFaults faults = {}) : faults_(faults) {}
  /// The clock the events are scheduled on.
  void attach(Clock& clock) { clock_ = &clock; }
  void setUp(const std::string& appId, std::function<void(AdType, AdEvent)> onEvent) override;
  void prepareBanner(const std::string& unit) override;
  void loadBanner() override;
  void disposeBanner() override;
  void placeBanner(double x, double y) override;
  double bannerHeight() const override;
  void prepareInterstitial(const std::string& unit) override;
  void loadInterstitial() override;
  void showInterstitial() override;
  void disposeInterstitial() override;
  void loadRewarded(const std::string& unit) override;
  void showRewarded() override;
  /// Every call made so far, oldest first.
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  // One ad of a kind: whether it is prepared and loaded, how many loads it has been asked for,
  // and the generation that preparing or disposing moves on so that old events are dropped.
  struct Slot {
    bool prepared = false;
    bool loaded = false;
    int loads = 0;
    uint64_t generation = 0;
  };
  Slot& slot(AdType type) { return slots_[static_cast<int>(type)]; }
  void load(AdType type);
  void show(AdType type, const std::vector<std::pair<double, AdEvent>>& timeline);
  void forget(AdType type, bool prepared);
  // Sends `event` after `ms` unless the ad of `type` has been prepared or disposed since; a
  // Loaded marks the ad loaded as it is sent.
  void send(AdType type, double ms, AdEvent event);
  Clock& clock();

  SimulatedAdFaults faults_;
  Clock* clock_ = nullptr;
  std::function<void(AdType, AdEvent)> onEvent_;
  Slot slots_[3];
  std::vector<std::string> calls_;
};

/// One instance of every headless service, chosen as the command line says.
struct HeadlessServices {
  HeadlessServices(bool android, bool online, SimulatedAdFaults adFaults = {});
  HeadlessSound sound;
  HeadlessBrowser browser;
  HeadlessNetwork network;
  HeadlessDevice device;
  std::unique_ptr<AdClient> ads;
  /// The services as the app takes them, with `stores` for the local stores.
  Platform platform(StoreProvider& stores);
  /// Gives the ad client the app's clock (before the app starts; nothing when not Android).
  void attach(Clock& clock);
  /// Every call made to the ad client so far, oldest first; none off Android.
  const std::vector<std::string>& adCalls() const;

 private:
  SimulatedAdClient* simulatedAds_ = nullptr;
};

}  // namespace escape
