// KeyedList: callbacks registered under keys, in the order of registration. Registering under a
// key already there gives that key the new callback in its old place, so a set-up that runs again
// registers nothing twice. Used for pointer listeners, per-frame callbacks, stage observers and
// network-change listeners.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace escape {

template <class Fn>
class KeyedList {
 public:
  using Entry = std::pair<std::string, Fn>;

  /// Registers `fn` under `key`; an empty `fn` removes the key.
  void set(const std::string& key, Fn fn) {
    if (!fn) return remove(key);
    for (Entry& e : entries_)
      if (e.first == key) {
        e.second = std::move(fn);
        return;
      }
    entries_.emplace_back(key, std::move(fn));
  }
  void remove(const std::string& key) {
    std::erase_if(entries_, [&](const Entry& e) { return e.first == key; });
  }
  bool has(const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.first == key; });
  }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  /// A copy of the entries, to run while the callbacks change the list.
  std::vector<Entry> snapshot() const { return entries_; }
  /// Runs each callback registered now, skipping one that an earlier callback removed.
  template <class... Args>
  void callEach(const Args&... args) const {
    for (const Entry& e : snapshot())
      if (has(e.first)) e.second(args...);
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace escape
