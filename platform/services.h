// The platform services the game needs besides the display tree, as interfaces chosen at
// start-up. Headless implementations live in platform/headless/, desktop ones in platform/sdl/.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store.h"

namespace escape {

/// Play a content sound by name; stop everything playing.
class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual void play(const std::string& name) = 0;
  virtual void stopAll() = 0;
};

/// Opens a web address in the system browser.
class BrowserService {
 public:
  virtual ~BrowserService() = default;
  virtual void open(const std::string& url) = 0;
};

struct NetworkInterface {
  std::string name;
  bool active = false;
};

/// The device's network interfaces and their changes.
class NetworkService {
 public:
  virtual ~NetworkService() = default;
  /// The interfaces, or nothing when the platform cannot list them.
  virtual std::optional<std::vector<NetworkInterface>> interfaces() const = 0;
  /// Registers the one listener of network-change events under `key` (empty fn removes it).
  virtual void onChange(const std::string& key, std::function<void()> fn) = 0;
};

enum class DeviceKey { Back, Menu, Search };

/// Device keys, activation, screen wake and exit.
class DeviceService {
 public:
  virtual ~DeviceService() = default;
  virtual bool isAndroid() const = 0;
  virtual void keepAwake(bool on) = 0;
  virtual bool awake() const = 0;
  /// Ends the app; the front end closes after the current event.
  virtual void exitApp() = 0;
  virtual bool exited() const = 0;
  struct Handlers {
    std::function<void()> activated, deactivated, resumed;
    std::function<void(DeviceKey)> key;
  };
  /// The app's handlers of lifecycle events and keys (set once by the shell).
  virtual void setHandlers(Handlers h) = 0;
  virtual const Handlers& handlers() const = 0;
};

enum class AdType { Banner, Interstitial, Rewarded };
enum class AdEvent {
  Loaded,
  FailedToLoad,
  Opened,
  Closed,
  LeftApp,
  SizeMeasured,
  BeganPlaying,
  EndedPlaying,
  RewardDelivered
};

/// The ad network client. Off Android every operation does nothing.
class AdClient {
 public:
  virtual ~AdClient() = default;
  virtual void setUp(const std::string& appId, std::function<void(AdType, AdEvent)> onEvent) = 0;
  virtual void prepareBanner(const std::string& unit) = 0;
  virtual void loadBanner() = 0;
  virtual void disposeBanner() = 0;
  virtual void placeBanner(double x, double y) = 0;
  virtual double bannerHeight() const = 0;
  virtual void prepareInterstitial(const std::string& unit) = 0;
  virtual void loadInterstitial() = 0;
  virtual void showInterstitial() = 0;
  virtual void disposeInterstitial() = 0;
  virtual void loadRewarded(const std::string& unit) = 0;
  virtual void showRewarded() = 0;
};

/// Opens the local store of a name ("battle1"); the same name gives the same store.
class StoreProvider {
 public:
  virtual ~StoreProvider() = default;
  virtual LocalStore& open(const std::string& name) = 0;
  /// Why what the stores take will not outlast this run (their file cannot be used now, so they
  /// keep it in memory), or nothing when it will.
  virtual std::optional<std::string> trouble() const { return std::nullopt; }
};

/// Everything the shell and the engine are given at start-up.
struct Platform {
  SoundService& sound;
  BrowserService& browser;
  NetworkService& network;
  DeviceService& device;
  AdClient& ads;
  StoreProvider& stores;
};

}  // namespace escape
