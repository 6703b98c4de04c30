#pragma once
// Hand-off of work to the GTK main loop.

#include <functional>

namespace vorn::shell::gtk {

// Queues `task` on the default main context. Safe from any thread. The task
// always runs later, never inside this call, so a caller on the UI thread is
// not re-entered.
void postToMainContext(std::function<void()> task);

}  // namespace vorn::shell::gtk
