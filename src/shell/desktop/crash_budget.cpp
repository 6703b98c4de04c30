/*
 * Counts crashes in a sliding window: with 3 reloads, a fourth crash inside 60 seconds returns
 * false.
 */
#include "shell/desktop/crash_budget.h"

namespace vorn::shell {

bool CrashBudget::reloadAfterCrash(Clock::time_point now) {
  while (!crashes_.empty() && now - crashes_.front() >= window_) crashes_.pop_front();
  crashes_.push_back(now);
  return static_cast<int>(crashes_.size()) <= reloads_;
}

}  // namespace vorn::shell
