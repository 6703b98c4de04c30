/*
 * Finds the window or web view a command acts on and runs the command's work on it. onWindow and
 * onWebView differ only in resolver and error text; both go through onTarget, which hands lookup
 * and work to the UI thread as one step.
 */
#include "bridge/modules/window/window_target.h"

#include <utility>

#include "bridge/dispatch/ui_hand_off.h"

namespace vorn::bridge {

namespace {

// The closure owns its copies of the labels and the work, while the shell is held by pointer and
// must outlive the call. The resolver runs inside the closure, so the target is looked up on the
// UI thread right before use.
template <typename Target, typename Resolve>
Reply onTarget(shell::Shell& shell, const CommandCall& call, std::optional<std::string> label,
               std::function<Reply(Target&)> work, Resolve resolve, std::string_view notFound) {
  shell::Shell* ui = &shell;
  auto reply = runOnUiFor(shell,
                          [ui, caller = call.request.webviewLabel, label = std::move(label),
                           work = std::move(work), resolve, notFound]() -> Reply {
                            Target* target = resolve(*ui, caller, label);
                            if (!target) return std::unexpected(std::string(notFound));
                            return work(*target);
                          });
  // Two results are nested here: the outer one fails when the hand-off does, and the inner one is
  // the reply of the work or the not-found error.
  if (!reply) return std::unexpected(std::move(reply.error()));
  return std::move(*reply);
}

}  // namespace

// An explicit label that matches nothing gives null; it does not fall back to the caller's window.
// Without a label the way leads from the calling web view to its host.
shell::Window* resolveWindow(shell::Shell& shell, std::string_view callerWebView,
                             const std::optional<std::string>& label) {
  if (label) return shell.window(*label);
  shell::WebView* caller = shell.webview(callerWebView);
  return caller ? hostOf(shell, *caller) : nullptr;
}

shell::WebView* resolveWebView(shell::Shell& shell, std::string_view callerWebView,
                               const std::optional<std::string>& label) {
  return shell.webview(label ? std::string_view(*label) : callerWebView);
}

shell::Window* hostOf(shell::Shell& shell, const shell::WebView& view) {
  return shell.window(view.windowLabel());
}

Reply onWindow(shell::Shell& shell, const CommandCall& call, std::optional<std::string> label,
               std::function<Reply(shell::Window&)> work) {
  return onTarget<shell::Window>(shell, call, std::move(label), std::move(work), resolveWindow,
                                 kWindowNotFound);
}

Reply onWebView(shell::Shell& shell, const CommandCall& call, std::optional<std::string> label,
                std::function<Reply(shell::WebView&)> work) {
  return onTarget<shell::WebView>(shell, call, std::move(label), std::move(work), resolveWebView,
                                  kWebViewNotFound);
}

}  // namespace vorn::bridge
