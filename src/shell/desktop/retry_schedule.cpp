/*
 * Yields 5, 10, 20, 40, 80, 160, then 300 s from there on.
 */
#include "shell/desktop/retry_schedule.h"

#include <algorithm>

namespace vorn::shell {

std::chrono::seconds RetrySchedule::nextPause() {
  const auto pause = next_;
  next_ = std::min(next_ * 2, kLongest);
  return pause;
}

}  // namespace vorn::shell
