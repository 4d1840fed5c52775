// AdRetry: when to try an ad kind again after its loads fail. The first retry waits 1 s, each
// further failure doubles the wait up to 60 s, and a load that succeeds starts again from 1 s.
// A retry still waiting is dropped once another load of its kind has been asked for, so a kind
// never has more than one retry on its way.
#pragma once

#include <algorithm>
#include <cstdint>

namespace escape {

class AdRetry {
 public:
  static constexpr double kFirstMs = 1000;
  static constexpr double kLongestMs = 60000;

  /// A retry to run `ms` from now while `ticket` is still current.
  struct Wait {
    double ms;
    uint64_t ticket;
  };

  /// A load of this kind was asked for: a waiting retry is no longer needed.
  void asked() { ++ticket_; }
  /// A load failed: the wait before the next try; the wait after a further failure doubles.
  Wait failed() {
    Wait w{wait_, ++ticket_};
    wait_ = std::min(wait_ * 2, kLongestMs);
    return w;
  }
  /// A load succeeded.
  void loaded() { wait_ = kFirstMs; }
  /// Whether the retry holding `ticket` is still to run.
  bool current(uint64_t ticket) const { return ticket == ticket_; }

 private:
  double wait_ = kFirstMs;
  uint64_t ticket_ = 0;
};

}  // namespace escape
