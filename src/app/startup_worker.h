#pragma once
// The start-up worker: one thread with a large stack, alive only while the
// configuration records are built. The records are built by one long
// straight-line routine, so it gets more stack than the main thread needs.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace vorn::app {

inline constexpr std::size_t kStartupWorkerStackBytes = 8 * 1024 * 1024;
inline constexpr std::string_view kStartupWorkerName = "generated kovra context creation";

// Runs `work` on a new thread named kStartupWorkerName with a stack of
// `stackBytes` and waits for it to finish. Fails, without running `work`,
// when the thread cannot be started: "unable to create thread with 8MiB
// stack: <system error>".
std::expected<void, std::string> runOnStartupWorker(
    std::function<void()> work, std::size_t stackBytes = kStartupWorkerStackBytes);

}  // namespace vorn::app
