#include "platform/headless/headless.h"

namespace escape {

HeadlessServices::HeadlessServices(bool android, bool online)
    : network(online),
      device(android),
      ads(android ? std::unique_ptr<AdClient>(std::make_unique<RecordingAdClient>())
                  : std::make_unique<NullAdClient>()) {}

Platform HeadlessServices::platform(StoreProvider& stores) {
  return Platform{sound, browser, network, device, *ads, stores};
}

}  // namespace escape
