// Content faults in the engines' tests: as `escape run` fails on a fault of the content or of a
// level file, a test fails on one it did not provoke. A test that provokes one takes it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/stage.h"

namespace escape::test {

class FaultWatch {
 public:
  /// The faults the stage met since the last take (a new stage starts afresh).
  std::vector<std::string> take(const Stage& stage) {
    const std::vector<std::string>& all = stage.faults();
    if (&stage != stage_ || taken_ > all.size()) taken_ = 0;
    stage_ = &stage;
    std::vector<std::string> fresh(all.begin() + static_cast<long>(taken_), all.end());
    taken_ = all.size();
    return fresh;
  }
  /// Fails the test on each fault not taken.
  void expectNone(const Stage& stage) {
    for (const std::string& f : take(stage)) ADD_FAILURE() << "content fault: " << f;
  }

 private:
  const Stage* stage_ = nullptr;
  size_t taken_ = 0;
};

}  // namespace escape::test
