// The browser's side of each service is a few lines of script on the page's `Module.escape`
// object (web_page.js), called from here.
#include <emscripten.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>

#include "platform/web/web.h"

namespace {

// The scripts are not C++: formatting them would change their operators.
// clang-format off
EM_JS(char*, js_load_record, (const char* name),
      { return Module.escape.toC(Module.escape.loadRecord(UTF8ToString(name))); });
EM_JS(char*, js_save_record, (const char* name, const char* text),
      { return Module.escape.toC(Module.escape.saveRecord(UTF8ToString(name), UTF8ToString(text))); });
EM_JS(int, js_storage_kept, (), { return Module.escape.storageKept ? 1 : 0; });
EM_JS(void, js_started, (), { Module.escape.start(); });
EM_JS(void, js_open_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(int, js_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(int, js_network_changes, (), { return Module.escape.networkChanges; });
EM_JS(void, js_wake_lock, (int on), { Module.escape.wakeLock(on != 0); });
EM_JS(int, js_take_back_presses, (), {
  const n = Module.escape.backPresses;
  Module.escape.backPresses = 0;
  return n;
});
EM_JS(void, js_leave, (), { Module.escape.leave(); });
EM_JS(void, js_present, (const uint8_t* pixels, int w, int h), { Module.escape.present(pixels, w, h); });
EM_JS(void, js_first_frame, (), { Module.escape.firstFrameDrawn(); });

// clang-format on

// A text a script made (freed here), or nothing when it gave none.
std::optional<std::string> takeText(char* made) {
  std::unique_ptr<char, decltype(&free)> text(made, free);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

}  // namespace

namespace escape {

WebStores::Backend Page_storeBackend() {
  return {
      [](const std::string& name) -> std::optional<std::string> {
        return takeText(js_load_record(name.c_str()));
      },
      [](const std::string& name, const std::string& text) {
        if (std::optional<std::string> why = takeText(js_save_record(name.c_str(), text.c_str())))
          throw std::runtime_error("the browser's storage refused it: " + *why);
      }};
}

bool Page_storageKept() {
  return js_storage_kept() != 0;
}

void Page_started() {
  js_started();
}

void WebBrowser::open(const std::string& url) {
  opened_.push_back(url);
  js_open_tab(url.c_str());
}

std::optional<std::vector<NetworkInterface>> WebNetwork::interfaces() const {
  return std::vector<NetworkInterface>{{"browser", js_online() != 0}};
}

void WebNetwork::onChange(const std::string& key, std::function<void()> fn) {
  listeners_.set(key, std::move(fn));
}

void WebNetwork::poll() {
  int changes = js_network_changes();
  if (changes == seenChanges_) return;
  seenChanges_ = changes;
  // A listener may remove itself or another one while the change is told.
  listeners_.callEach();
}

void WebDevice::keepAwake(bool on) {
  DeviceState::keepAwake(on);
  js_wake_lock(on);
}

void WebDevice::setShown(bool shown) {
  if (shown && awake()) js_wake_lock(true);
}

int Page_takeBackPresses() {
  return js_take_back_presses();
}

void Page_leave() {
  js_leave();
}

void Page_present(const uint8_t* pixels, int w, int h) {
  js_present(pixels, w, h);
}

void Page_firstFrameDrawn() {
  js_first_frame();
}

}  // namespace escape
