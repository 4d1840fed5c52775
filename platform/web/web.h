// The platform services of the browser build, behind the interfaces of platform/services.h.
//
// Implemented here:
//  [x] StoreProvider   WebStores (web_store.h) on the page's IndexedDB with a localStorage
//                      copy: Page_storeBackend
//  [x] BrowserService  WebBrowser: opens an address in a new tab
//  [x] NetworkService  WebNetwork: one interface, active while the browser says it is online;
//                      the browser's online and offline events are the change events
//  [x] DeviceService   WebDevice: handlers, the screen kept awake with a wake lock while asked,
//                      exit as leaving the page
// Also used in the browser: SdlSound (platform/sdl/desktop.h) for sound, the null ad client
// (platform/headless), and the page's own events: the back button, which the page's main loop
// (app/web_main.cpp) turns into the back key, and the page leaving the front and coming back
// (hidden, left, frozen, held upright), which the script tells the game at once through
// `escape_in_front`. The page's script is web_page.js.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/device_state.h"
#include "platform/keyed_list.h"
#include "platform/services.h"
#include "platform/web/web_store.h"

namespace escape {

/// The stores' backend of the page: the texts read before the game started (the newer of the
/// IndexedDB record and its localStorage copy), and writes given to both at once; a write that
/// the storage refuses throws std::runtime_error (web_page.js says when).
WebStores::Backend Page_storeBackend();

/// Whether saves outlive the page: false when the browser gives the page no storage at all
/// (saves then last as long as the page).
bool Page_storageKept();

/// Tells the page the game has started: from then on the page tells it, from the browser's own
/// events, when it leaves the front and comes back (`escape_in_front`).
void Page_started();

class WebBrowser : public BrowserService {
 public:
  void open(const std::string& url) override;
  /// Every address opened so far, oldest first.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

class WebNetwork : public NetworkService {
 public:
  /// One interface, "browser", active while the browser is online.
  std::optional<std::vector<NetworkInterface>> interfaces() const override;
  void onChange(const std::string& key, std::function<void()> fn) override;
  /// Runs the change listeners when the browser went online or offline since the last poll.
  void poll();

 private:
  int seenChanges_ = 0;
  KeyedList<std::function<void()>> listeners_;
};

class WebDevice : public DeviceState {
 public:
  bool isAndroid() const override { return false; }
  /// Holds a screen wake lock while on and the page is shown (where the browser has one).
  void keepAwake(bool on) override;
  /// The page was hidden or shown again: a wake lock ends with the page hidden, so it is asked
  /// for again when the page comes back.
  void setShown(bool shown);
};

/// The back-button presses since the last call (the page turns each into the back key).
int Page_takeBackPresses();

/// Leaves the game page, as the browser's back button would past it.
void Page_leave();

/// Shows a picture of w x h pixels, 4 bytes each in the order R, G, B, A, on the page's canvas
/// (which has that size).
void Page_present(const uint8_t* pixels, int w, int h);

/// Tells the page its first frame is drawn (resolves `window.escapeReady`).
void Page_firstFrameDrawn();

}  // namespace escape
