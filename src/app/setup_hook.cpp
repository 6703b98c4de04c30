/*
 * Describes the main window and opens it when the event loop is ready. The hook resolves the
 * configured address, logs what it will open, builds the web view settings, lets the caller extend
 * them and then creates the window. Failures come back as text, and a failed address stops the
 * hook before anything is logged or created.
 */
#include "app/setup_hook.h"

#include "bridge/dispatch/shell_error_text.h"

#include <cstdlib>

#include "app/desktop_address.h"

namespace vorn::app {

namespace {
constexpr std::string_view kMainTitle = "VORN";
constexpr shell::LogicalSize kMainInnerSize{1280, 860};
}  // namespace

shell::WindowSpec mainWindowSpec() {
  shell::WindowSpec window;
  window.label = std::string(kMainLabel);
  window.title = std::string(kMainTitle);
  window.innerSize = kMainInnerSize;
  // No position: the shell centres the window. No icon: the default icon.
  return window;
}

shell::WebViewSpec mainWebViewSpec(std::string pageUrl) {
  shell::WebViewSpec webview;
  webview.label = std::string(kMainLabel);
  webview.url = std::move(pageUrl);
  webview.initScripts.push_back(
      shell::InitScript{.source = std::string(kDesktopMarkerScript), .mainFrameOnly = true});
  return webview;
}

std::expected<void, std::string> runSetupHook(shell::Shell& shell, const SetupHookInputs& inputs) {
  auto address = resolveDesktopAddress(inputs.desktopUrlValue, inputs.cloudHost);
  // Checked even when a link supplies the page, so a bad setting fails the start either way.
  if (!address) return std::unexpected(address.error());

  const std::string& shown = inputs.linkAddress ? *inputs.linkAddress : address->text;
  if (inputs.log) inputs.log("[VORN desktop] opening " + shown + "\n");

  shell::WebViewSpec webview =
      mainWebViewSpec(inputs.linkAddress ? *inputs.linkAddress : address->url.href());
  // Runs after the marker script has been added and before the settings are moved into the window,
  // the last point at which they can still change.
  if (inputs.prepareWebView) inputs.prepareWebView(webview, kMainLabel);
  auto created = shell.createWindow(mainWindowSpec(), std::move(webview));
  if (!created) return std::unexpected(bridge::shellErrorText(created.error()));
  return {};
}

std::optional<std::string> readDesktopUrlVariable() {
  // A string_view need not end in a null byte, which getenv requires, hence the temporary string.
  const char* value = std::getenv(std::string(kDesktopUrlVariable).c_str());
  if (value == nullptr) return std::nullopt;
  // Copied because later changes to the environment may invalidate the pointer getenv returned.
  return std::string(value);
}

std::string setupFailureMessage(std::string_view hookError) {
  return "Failed to setup app: error encountered during setup hook: " + std::string(hookError);
}

}  // namespace vorn::app
