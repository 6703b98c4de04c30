#pragma once
// Hand-off of work to the GTK main loop.

#include <chrono>
#include <functional>
#include <memory>

#include "shell/platform.h"

namespace vorn::shell::gtk {

// Queues `task` on the default main context. Safe from any thread. The task
// always runs later, never inside this call, so a caller on the UI thread is
// not re-entered.
void postToMainContext(std::function<void()> task);

// Runs `task` at once when the calling thread is running the main loop,
// otherwise queues it like postToMainContext. For work that is safe to do
// inside the caller, such as finishing an engine request.
void runOnMainContext(std::function<void()> task);

// Runs `task` on the main loop once `delay` has passed, unless the handle
// goes first. UI thread.
std::unique_ptr<Timer> startMainContextTimer(std::chrono::milliseconds delay,
                                             std::function<void()> task);

}  // namespace vorn::shell::gtk
