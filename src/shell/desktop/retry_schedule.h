#pragma once
// The pauses between attempts to load an address that could not be reached:
// 5 s, then each twice the one before, never more than 5 min. A load that
// succeeds starts the schedule over.

#include <chrono>

namespace vorn::shell {

class RetrySchedule {
 public:
  static constexpr std::chrono::seconds kFirst{5};
  static constexpr std::chrono::seconds kLongest{300};

  // The pause before the next attempt; each call moves the schedule on.
  std::chrono::seconds nextPause();
  void restart() { next_ = kFirst; }

 private:
  std::chrono::seconds next_ = kFirst;
};

}  // namespace vorn::shell
