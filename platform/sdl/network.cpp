#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

#include "platform/sdl/desktop.h"

namespace escape {

std::optional<std::vector<NetworkInterface>> Network_listInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;
  // getifaddrs gives one entry per address family; an interface is listed once.
  std::vector<NetworkInterface> out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // The loopback interface is no way out to the network.
    bool active =
        (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const NetworkInterface& i) { return i.name == a->ifa_name; });
    if (it == out.end())
      out.push_back({a->ifa_name, active});
    else
      it->active = it->active || active;
  }
  freeifaddrs(list);
  return out;
}

DesktopNetwork::DesktopNetwork(bool offline, Lister list)
    : offline_(offline), list_(std::move(list)), lastActive_(activeNames()) {}

std::optional<std::vector<NetworkInterface>> DesktopNetwork::interfaces() const {
  auto list = list_();
  if (list && offline_)
    for (NetworkInterface& i : *list) i.active = false;
  return list;
}

std::set<std::string> DesktopNetwork::activeNames() const {
  std::set<std::string> names;
  if (auto list = interfaces())
    for (const NetworkInterface& i : *list)
      if (i.active) names.insert(i.name);
  return names;
}

void DesktopNetwork::onChange(const std::string& key, std::function<void()> fn) {
  listeners_.set(key, std::move(fn));
}

void DesktopNetwork::watch(Clock& clock) {
  clock.startTimer(1000, [this] { poll(); });
}

void DesktopNetwork::poll() {
  std::set<std::string> now = activeNames();
  if (now == lastActive_) return;
  lastActive_ = std::move(now);
  // A listener may remove itself or another one while the change is told.
  listeners_.callEach();
}

}  // namespace escape
