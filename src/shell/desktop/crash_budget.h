#pragma once
// How often a web view whose engine process died is reloaded by itself: at
// most `reloads` times within any `window`; past that the crash is shown to
// the user, who reloads by hand.

#include <chrono>
#include <deque>

namespace vorn::shell {

class CrashBudget {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CrashBudget(int reloads = 3, Clock::duration window = std::chrono::seconds(60))
      : reloads_(reloads), window_(window) {}

  // Records a crash at `now`; true when it may be answered with a reload.
  bool reloadAfterCrash(Clock::time_point now);

 private:
  int reloads_;
  Clock::duration window_;
  std::deque<Clock::time_point> crashes_;  // within the window, oldest first
};

}  // namespace vorn::shell
