// The platform services of the desktop (Linux), behind the interfaces of platform/services.h.
//
// Implemented here:
//  [x] SoundService    SdlSound: content sounds through SDL2_mixer; silent when there is no
//                      audio device
//  [x] BrowserService  DesktopBrowser: the system opener (`xdg-open`) run with an argument vector
//  [x] NetworkService  DesktopNetwork: interfaces from getifaddrs, changes polled once a second
//  [x] DeviceService   DesktopDevice: handlers, screen saver off while awake, exit
// Not here: the ad client (platform/headless: none off Android, a recording one with --android) and
// the local stores (platform/store). Keys and focus are turned into device events by `escape play`.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/content.h"
#include "platform/device_state.h"
#include "platform/keyed_list.h"
#include "platform/services.h"

struct Mix_Chunk;

namespace escape {

class SdlSound : public SoundService {
 public:
  /// Plays `library`'s sounds once the device is open; until then it is silent.
  explicit SdlSound(const Library& library) : library_(library) {}
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;
  void play(const std::string& name) override;
  void stopAll() override;
  /// Opens the audio device (opening it takes a while, so the window opens it after showing its
  /// first frame); without a device the service stays silent. Returns whether it is open.
  bool open();
  /// Whether the audio device is open and sounds are heard.
  bool audible() const { return audio_; }

 private:
  const Library& library_;
  bool audio_ = false, tried_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // loaded on first play; null when it cannot load
  std::set<std::string> unknown_;             // names already reported missing
};

class DesktopBrowser : public BrowserService {
 public:
  /// Opens addresses with `opener` (an executable found on PATH).
  explicit DesktopBrowser(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  void open(const std::string& url) override;

 private:
  std::string opener_;
};

/// The interfaces of this machine (getifaddrs), once each; loopback never counts as active.
std::optional<std::vector<NetworkInterface>> Network_listInterfaces();

class DesktopNetwork : public NetworkService {
 public:
  using Lister = std::function<std::optional<std::vector<NetworkInterface>>()>;
  /// `offline`: every interface reports inactive (to play the no-network path). `list` reads
  /// the interfaces.
  explicit DesktopNetwork(bool offline = false, Lister list = Network_listInterfaces);
  std::optional<std::vector<NetworkInterface>> interfaces() const override;
  void onChange(const std::string& key, std::function<void()> fn) override;
  /// Polls the interfaces every second on `clock`, firing the listeners when the set of active
  /// ones changes. The service must outlive the clock's running.
  void watch(Clock& clock);
  /// One poll: fires the listeners if the active set differs from the last poll.
  void poll();

 private:
  std::set<std::string> activeNames() const;

  bool offline_;
  Lister list_;
  std::set<std::string> lastActive_;
  KeyedList<std::function<void()>> listeners_;
};

class DesktopDevice : public DeviceState {
 public:
  /// `android`: the platform reports Android (the simulated ad flow).
  explicit DesktopDevice(bool android = false) : android_(android) {}
  bool isAndroid() const override { return android_; }
  /// Keeps the screen from blanking while the window is in front.
  void keepAwake(bool on) override;
  /// The window came to the front or left it: the screen saver may run again while it is away.
  void setInFront(bool front);

 private:
  void applyScreenSaver() const;

  bool android_;
  bool inFront_ = true;
};

}  // namespace escape
