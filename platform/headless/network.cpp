#include "platform/headless/headless.h"

namespace escape {

HeadlessNetwork::HeadlessNetwork(bool online) : interfaces_{{"wlan0", online}} {}

std::optional<std::vector<NetworkInterface>> HeadlessNetwork::interfaces() const {
  return interfaces_;
}

void HeadlessNetwork::onChange(const std::string& key, std::function<void()> fn) {
  if (fn)
    listeners_[key] = std::move(fn);
  else
    listeners_.erase(key);
}

void HeadlessNetwork::setOnline(bool online) {
  for (NetworkInterface& i : interfaces_) i.active = false;
  if (online) interfaces_.front().active = true;
  // A listener may remove itself or another one while the change is told.
  auto listeners = listeners_;
  for (auto& [key, fn] : listeners)
    if (listeners_.count(key)) fn();
}

bool HeadlessNetwork::online() const {
  for (const NetworkInterface& i : interfaces_)
    if (i.active) return true;
  return false;
}

}  // namespace escape
