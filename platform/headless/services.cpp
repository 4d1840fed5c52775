/*
 * Picks the ad client once, at construction. simulatedAds_ stays null off Android, and attach and
 * adCalls go by that.
 */
#include "platform/headless/headless.h"

namespace escape {

HeadlessServices::HeadlessServices(bool android, bool online, SimulatedAdFaults adFaults)
    : network(online), device(android) {
  if (!android) {
    ads = std::make_unique<NullAdClient>();
    return;
  }
  auto simulated = std::make_unique<SimulatedAdClient>(adFaults);
  // Taken before the move empties simulated; ads owns the client.
  simulatedAds_ = simulated.get();
  ads = std::move(simulated);
}

Platform HeadlessServices::platform(StoreProvider& stores) {
  return Platform{sound, browser, network, device, *ads, stores};
}

void HeadlessServices::attach(Clock& clock) {
  if (simulatedAds_) simulatedAds_->attach(clock);
}

const std::vector<std::string>& HeadlessServices::adCalls() const {
  // Static, so the returned reference outlives the call.
  static const std::vector<std::string> none;
  return simulatedAds_ ? simulatedAds_->calls() : none;
}

}  // namespace escape
