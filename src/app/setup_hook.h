#pragma once
// The setup hook: runs once when the event loop is ready, before any window
// exists, and opens the "main" window on the desktop address.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace vorn::app {

// The one window the program opens, and its web view.
inline constexpr std::string_view kMainLabel = "main";

// Marks pages that run inside the desktop shell: a read-only, hidden `true`.
inline constexpr std::string_view kDesktopMarkerScript =
    "Object.defineProperty(window,'__VORN_DESKTOP__',{value:true,enumerable:false,"
    "configurable:false,writable:false});";

struct SetupHookInputs {
  std::optional<std::string> desktopUrlValue;  // VORN_DESKTOP_URL as read; absent when unset
  std::string cloudHost;
  // The address the start's link maps to: opened instead of the desktop
  // address (which must still parse).
  std::optional<std::string> linkAddress;
  // Completes the web view's settings with the bridge (scripts, schemes,
  // message handler). Empty: the web view gets only its own scripts.
  std::function<void(shell::WebViewSpec&, std::string_view windowLabel)> prepareWebView;
  // Receives the "opening" line.
  std::function<void(std::string_view line)> log;
};

// The window and web view settings of the main window for `pageUrl`, with the
// marker as the web view's own script.
shell::WindowSpec mainWindowSpec();
shell::WebViewSpec mainWebViewSpec(std::string pageUrl);

// Resolves the address, writes the "opening" line (naming the link's
// address when the start has one) and creates the window.
// The error is the text the run fails with.
std::expected<void, std::string> runSetupHook(shell::Shell& shell, const SetupHookInputs& inputs);

// The variable's raw bytes, or nullopt when it is not set.
std::optional<std::string> readDesktopUrlVariable();

// The fatal message for a failed hook.
std::string setupFailureMessage(std::string_view hookError);

}  // namespace vorn::app
