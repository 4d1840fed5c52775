#include "platform/headless/headless.h"

namespace escape {

HeadlessNetwork::HeadlessNetwork(bool online) : interfaces_{{"wlan0", online}} {}

std::optional<std::vector<NetworkInterface>> HeadlessNetwork::interfaces() const {
  return interfaces_;
}

void HeadlessNetwork::onChange(const std::string& key, std::function<void()> fn) {
  listeners_.set(key, std::move(fn));
}

void HeadlessNetwork::setOnline(bool online) {
  for (NetworkInterface& i : interfaces_) i.active = false;
  if (online) interfaces_.front().active = true;
  // A listener may remove itself or another one while the change is told.
  listeners_.callEach();
}

bool HeadlessNetwork::online() const {
  for (const NetworkInterface& i : interfaces_)
    if (i.active) return true;
  return false;
}

}  // namespace escape
