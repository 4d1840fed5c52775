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
// - RecordingAdClient: the client with `--android`. It only records the calls made to it;
//   it loads nothing and sends no events (no simulated ad network yet).
// - HeadlessServices: one of each, and the `Platform` over them and a store provider.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace escape {

class HeadlessSound : public SoundService {
 public:
  void play(const std::string&) override { ++played_; }
  void stopAll() override {}
  int played() const override { return played_; }

 private:
  int played_ = 0;
};

class HeadlessBrowser : public BrowserService {
 public:
  void open(const std::string& url) override { opened_.push_back(url); }
  const std::vector<std::string>& opened() const override { return opened_; }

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
  std::map<std::string, std::function<void()>> listeners_;
};

class HeadlessDevice : public DeviceService {
 public:
  explicit HeadlessDevice(bool android) : android_(android) {}
  bool isAndroid() const override { return android_; }
  void keepAwake(bool on) override { awake_ = on; }
  bool awake() const override { return awake_; }
  void exitApp() override { exited_ = true; }
  bool exited() const override { return exited_; }
  void setHandlers(Handlers h) override { handlers_ = std::move(h); }
  const Handlers& handlers() const override { return handlers_; }

 private:
  bool android_;
  bool awake_ = false;
  bool exited_ = false;
  Handlers handlers_;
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
  const std::vector<std::string>& calls() const override { return calls_; }

 private:
  std::vector<std::string> calls_;  // always empty
};

/// With `--android`: records every call as its name and arguments ("prepareBanner banner-1",
/// "placeBanner 0 430"). It only records: no ad loads, no event is ever sent back, and the
/// banner measures 0 high.
class RecordingAdClient : public AdClient {
 public:
  void setUp(const std::string& appId, std::function<void(AdType, AdEvent)> onEvent) override;
  void prepareBanner(const std::string& unit) override;
  void loadBanner() override;
  void disposeBanner() override;
  void placeBanner(double x, double y) override;
  double bannerHeight() const override { return 0; }
  void prepareInterstitial(const std::string& unit) override;
  void loadInterstitial() override;
  void showInterstitial() override;
  void disposeInterstitial() override;
  void loadRewarded(const std::string& unit) override;
  void showRewarded() override;
  const std::vector<std::string>& calls() const override { return calls_; }

 private:
  std::vector<std::string> calls_;
};

/// One instance of every headless service, chosen as the command line says.
struct HeadlessServices {
  HeadlessServices(bool android, bool online);
  HeadlessSound sound;
  HeadlessBrowser browser;
  HeadlessNetwork network;
  HeadlessDevice device;
  std::unique_ptr<AdClient> ads;
  /// The services as the app takes them, with `stores` for the local stores.
  Platform platform(StoreProvider& stores);
};

}  // namespace escape
