#pragma once
// Runs one command call and collects its answer: through the real dispatch
// (routing included) or straight into one module.

#include <memory>
#include <string>
#include <utility>

#include "bridge/bridge_types.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/dispatch/module.h"
#include "fakes/fake_shell.h"

namespace vorn::testing {

struct Answer {
  bool ok = false;
  bridge::Json value;  // the success body (null for raw bytes), or the failure value
  int count = 0;       // how many times the responder delivered
};

inline bridge::Responder recordInto(std::shared_ptr<Answer> answer) {
  return bridge::Responder([answer = std::move(answer)](bridge::BridgeResponse response) {
    ++answer->count;
    if (auto* good = std::get_if<bridge::BridgeOk>(&response)) {
      answer->ok = true;
      if (auto* json = std::get_if<bridge::Json>(&good->body)) answer->value = *json;
    } else {
      answer->value = std::get<bridge::BridgeErr>(response).value;
    }
  });
}

inline std::shared_ptr<Answer> invokeLater(const bridge::ModuleRegistry& registry, std::string cmd,
                                           bridge::BridgeBody body = bridge::Json::object(),
                                           std::string webview = "main") {
  auto answer = std::make_shared<Answer>();
  bridge::CommandCall call;
  call.request.cmd = std::move(cmd);
  call.request.body = std::move(body);
  call.request.webviewLabel = std::move(webview);
  call.request.url = "http://127.0.0.1:8080/";
  call.responder = recordInto(answer);
  bridge::dispatch(registry, std::move(call));
  return answer;
}

// For modules that answer before dispatch returns (quick commands, or a
// fake shell that runs posted tasks inline).
inline Answer invoke(const bridge::ModuleRegistry& registry, std::string cmd,
                     bridge::BridgeBody body = bridge::Json::object(),
                     std::string webview = "main") {
  return *invokeLater(registry, std::move(cmd), std::move(body), std::move(webview));
}

// Hands the call to `module` alone; "declined" when it has no such command,
// "no answer" when it has not answered by the time it returns.
inline Answer callWithBody(bridge::Module& module, const std::string& command,
                           bridge::BridgeBody body, const std::string& caller = "main") {
  auto answer = std::make_shared<Answer>();
  bridge::CommandCall call;
  call.request.cmd = "plugin:" + std::string(module.name()) + "|" + command;
  call.request.body = std::move(body);
  call.request.webviewLabel = caller;
  call.module = std::string(module.name());
  call.command = command;
  call.responder = recordInto(answer);
  if (!module.handle(call)) return {false, "declined"};
  if (answer->count == 0) return {false, "no answer"};
  return *answer;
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
