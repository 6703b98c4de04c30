#pragma once
// Calls one command of a module against the fake shell and returns its answer.

#include <optional>
#include <string>

#include "bridge/bridge_types.h"
#include "bridge/dispatch/module.h"
#include "fakes/fake_shell.h"

namespace vorn::testing {

struct Answer {
  bool ok = false;
  bridge::Json value;
};

inline Answer callWithBody(bridge::Module& module, const std::string& command,
                           bridge::BridgeBody body, const std::string& caller = "main") {
  bridge::CommandCall call;
  call.request.cmd = "plugin:" + std::string(module.name()) + "|" + command;
  call.request.body = std::move(body);
  call.request.webviewLabel = caller;
  call.module = std::string(module.name());
  call.command = command;
  std::optional<bridge::BridgeResponse> got;
  call.responder = bridge::Responder([&got](bridge::BridgeResponse r) { got = std::move(r); });
  if (!module.handle(call)) return {false, "declined"};
  if (!got) return {false, "no answer"};
  if (auto* err = std::get_if<bridge::BridgeErr>(&*got)) return {false, err->value};
  return {true, std::get<bridge::Json>(std::get<bridge::BridgeOk>(*got).body)};
}

inline Answer callCommand(bridge::Module& module, const std::string& command, bridge::Json body,
                          const std::string& caller = "main") {
  return callWithBody(module, command, std::move(body), caller);
}

// A shell with window "main" (web view "main") and window "other" (web view
// "other"), both with a filling web view.
inline void openTwoWindows(FakeShell& shell) {
  for (const char* label : {"main", "other"}) {
    shell::WindowSpec window;
    window.label = label;
    window.title = std::string(label) + " title";
    shell::WebViewSpec view;
    view.label = label;
    (void)shell.createWindow(window, view);
  }
}

}  // namespace vorn::testing
