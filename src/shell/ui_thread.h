#pragma once
// The one thread that runs the event loop and owns every window and web view.
// The shell claims it when it is made; code that must run there asserts it
// in debug builds.

#include <source_location>

namespace vorn::shell {

// Makes the calling thread the UI thread.
void claimUiThread();
bool onUiThread();

// Prints where it was called from and aborts.
[[noreturn]] void uiThreadViolation(std::source_location where);

inline void assertUiThread(std::source_location where = std::source_location::current()) {
#ifndef NDEBUG
  if (!onUiThread()) uiThreadViolation(where);
#else
  (void)where;
#endif
}

}  // namespace vorn::shell
