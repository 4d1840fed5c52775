#include <sstream>

#include "platform/headless/headless.h"

namespace escape {

namespace {
std::string call(const char* name, std::initializer_list<std::string> args = {}) {
  std::string s = name;
  for (const std::string& a : args) s += " " + a;
  return s;
}

std::string number(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
}  // namespace

// The event callback is dropped: this client never answers.
void RecordingAdClient::setUp(const std::string& appId, std::function<void(AdType, AdEvent)>) {
  calls_.push_back(call("setUp", {appId}));
}
void RecordingAdClient::prepareBanner(const std::string& unit) {
  calls_.push_back(call("prepareBanner", {unit}));
}
void RecordingAdClient::loadBanner() {
  calls_.push_back(call("loadBanner"));
}
void RecordingAdClient::disposeBanner() {
  calls_.push_back(call("disposeBanner"));
}
void RecordingAdClient::placeBanner(double x, double y) {
  calls_.push_back(call("placeBanner", {number(x), number(y)}));
}
void RecordingAdClient::prepareInterstitial(const std::string& unit) {
  calls_.push_back(call("prepareInterstitial", {unit}));
}
void RecordingAdClient::loadInterstitial() {
  calls_.push_back(call("loadInterstitial"));
}
void RecordingAdClient::showInterstitial() {
  calls_.push_back(call("showInterstitial"));
}
void RecordingAdClient::disposeInterstitial() {
  calls_.push_back(call("disposeInterstitial"));
}
void RecordingAdClient::loadRewarded(const std::string& unit) {
  calls_.push_back(call("loadRewarded", {unit}));
}
void RecordingAdClient::showRewarded() {
  calls_.push_back(call("showRewarded"));
}

}  // namespace escape
