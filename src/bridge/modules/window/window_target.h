#pragma once
// Which window or web view a window/webview command acts on, and the hand-off
// of the work to the UI thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatch/command_module.h"
#include "shell/shell.h"

namespace vorn::bridge {

inline constexpr std::string_view kWindowNotFound = "window not found";
inline constexpr std::string_view kWebViewNotFound = "webview not found";

// UI thread. The window (web view) named by `label`, or the caller's when no
// label is given; null when there is none.
shell::Window* resolveWindow(shell::Shell& shell, std::string_view callerWebView,
                             const std::optional<std::string>& label);
shell::WebView* resolveWebView(shell::Shell& shell, std::string_view callerWebView,
                               const std::optional<std::string>& label);

// Looks the target up on the UI thread and runs `work` there: at once on the
// UI thread; from a worker by handing it over and waiting without holding a
// lock. Fails with "window not found" / "webview not found", or with "the
// event loop has been closed".
Reply onWindow(shell::Shell& shell, const CommandCall& call, std::optional<std::string> label,
               std::function<Reply(shell::Window&)> work);
Reply onWebView(shell::Shell& shell, const CommandCall& call, std::optional<std::string> label,
                std::function<Reply(shell::WebView&)> work);

// The window that hosts `view` now (UI thread).
shell::Window* hostOf(shell::Shell& shell, const shell::WebView& view);

}  // namespace vorn::bridge
