/*
 * Creates windows and web views from decoded records. Both functions first check the label rule,
 * name clashes and the windows referred to, and only then ask the shell to create anything, so a
 * failed check leaves nothing behind. Settings that are not part of the shell's spec are applied
 * to the new object afterwards.
 */
#include "bridge/modules/window/window_spawn.h"

#include "bridge/dispatch/shell_error_text.h"
#include "bridge/modules/window/window_target.h"

namespace vorn::bridge {

namespace {

// Only settings that differ from the record's defaults are sent to the window. Centering comes
// before maximizing and fullscreen, so it acts on the window before either of those is requested.
void applyExtras(shell::Shell& shell, shell::Window& window, const WindowCreation& record) {
  const auto& bounds = record.constraints;
  if (bounds.minWidth || bounds.minHeight || bounds.maxWidth || bounds.maxHeight) {
    window.setSizeConstraints(bounds);
  }
  using shell::WindowToggle;
  if (!record.maximizable) window.setToggle(WindowToggle::Maximizable, false);
  if (!record.minimizable) window.setToggle(WindowToggle::Minimizable, false);
  if (!record.closable) window.setToggle(WindowToggle::Closable, false);
  if (record.alwaysOnTop) window.setToggle(WindowToggle::AlwaysOnTop, true);
  if (record.skipTaskbar) window.setToggle(WindowToggle::SkipTaskbar, true);
  if (record.parent) window.setParent(shell.window(*record.parent));
  if (record.center) window.perform(shell::WindowAction::Center);
  if (record.maximized) window.perform(shell::WindowAction::Maximize);
  if (record.fullscreen) window.setToggle(WindowToggle::Fullscreen, true);
}

}  // namespace

std::expected<void, std::string> spawnWindow(shell::Shell& shell, const WindowCreation& record,
                                             bool withWebView, const PrepareWebView& prepare) {
  const std::string& label = record.window.label;
  if (!isValidLabel(label)) return std::unexpected(std::string(kLabelRuleText));
  if (shell.window(label)) {
    return std::unexpected(shellErrorText(shell::LabelTaken{shell::LabelKind::Window, label}));
  }
  // An empty window brings no web view with it, so a web view already using the label matters only
  // when one is to be created.
  if (withWebView && shell.webview(label)) {
    return std::unexpected(shellErrorText(shell::LabelTaken{shell::LabelKind::WebView, label}));
  }
  // Runs before creation, so a window cannot name itself as parent: its label is still free at
  // this point, and the lookup finds nothing.
  if (record.parent && !shell.window(*record.parent)) {
    return std::unexpected(std::string(kWindowNotFound));
  }

  std::expected<shell::Window*, shell::ShellError> created;
  if (withWebView) {
    shell::WebViewSpec webview;
    webview.label = label;
    webview.url = record.url;
    // The spec is moved into createWindow next, so this is the last point where prepare can change
    // it. An unset prepare is skipped.
    if (prepare) prepare(webview, label);
    created = shell.createWindow(record.window, std::move(webview));
  } else {
    created = shell.createEmptyWindow(record.window);
  }
  if (!created) return std::unexpected(shellErrorText(created.error()));
  applyExtras(shell, **created, record);
  return {};
}

std::expected<void, std::string> spawnWebView(shell::Shell& shell, std::string_view windowLabel,
                                              WebViewCreation record,
                                              const PrepareWebView& prepare) {
  const std::string label = record.webview.label;
  if (!isValidLabel(label)) return std::unexpected(std::string(kLabelRuleText));
  shell::Window* window = shell.window(windowLabel);
  if (!window) return std::unexpected(std::string(kWindowNotFound));
  if (shell.webview(label)) {
    return std::unexpected(shellErrorText(shell::LabelTaken{shell::LabelKind::WebView, label}));
  }
  // Prepare gets the label of the hosting window, not the web view's own, and must run before the
  // spec is moved away.
  if (prepare) prepare(record.webview, windowLabel);
  auto created = shell.createWebView(*window, std::move(record.webview));
  if (!created) return std::unexpected(shellErrorText(created.error()));
  shell::WebView& view = **created;
  // These three live beside the spec in the record, not inside it, so they are still readable
  // after the move above.
  if (record.autoResize) view.setAutoResize(true);
  if (record.zoom) view.setZoom(*record.zoom);
  if (record.focus) view.focus();
  return {};
}

}  // namespace vorn::bridge
