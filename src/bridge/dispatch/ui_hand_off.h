#pragma once
// Hands work from a worker thread to the UI thread and waits for it, holding
// no lock while it waits.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

inline constexpr std::string_view kEventLoopClosed = "the event loop has been closed";

// Runs `work` on the UI thread (at once when already there) and returns when
// it has run. Fails with kEventLoopClosed when the loop has ended, also when
// it ends before the task gets its turn.
std::expected<void, std::string> runOnUi(shell::Shell& shell, std::function<void()> work);

// The same for work that produces a value.
template <typename Fn>
auto runOnUiFor(shell::Shell& shell, Fn work)
    -> std::expected<std::invoke_result_t<Fn&>, std::string> {
  using T = std::invoke_result_t<Fn&>;
  // Shared: a task that runs after the waiter gave up still has somewhere to write.
  auto result = std::make_shared<std::optional<T>>();
  auto done =
      runOnUi(shell, [result, work = std::move(work)]() mutable { result->emplace(work()); });
  if (!done) return std::unexpected(std::move(done.error()));
  return std::move(**result);
}

}  // namespace vorn::bridge
