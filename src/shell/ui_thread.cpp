/*
 * Keeps the UI thread's id in one process-wide atomic, so any thread can compare itself with it.
 */
#include "shell/ui_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vorn::shell {
namespace {

// Names no thread until the first claim, so onUiThread() is false everywhere before that.
std::atomic<std::thread::id> uiThread;

}  // namespace

void claimUiThread() {
  uiThread.store(std::this_thread::get_id());
}

bool onUiThread() {
  return uiThread.load() == std::this_thread::get_id();
}

void uiThreadViolation(std::source_location where) {
  std::fprintf(stderr, "%s:%u: %s must run on the UI thread\n", where.file_name(), where.line(),
               where.function_name());
  std::abort();
}

}  // namespace vorn::shell
