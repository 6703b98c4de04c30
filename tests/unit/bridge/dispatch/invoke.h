#pragma once
// Runs one call through the real dispatch and collects its one answer.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/dispatch/dispatch.h"

namespace vorn::testing {

struct Answer {
  bool ok = false;
  bridge::Json value;  // the success body, or the failure value
  int count = 0;       // how many times the responder delivered
};

inline std::shared_ptr<Answer> invokeLater(const bridge::ModuleRegistry& registry, std::string cmd,
                                           bridge::BridgeBody body = bridge::Json::object(),
                                           std::string webview = "main") {
  auto answer = std::make_shared<Answer>();
  bridge::CommandCall call;
  call.request.cmd = std::move(cmd);
  call.request.body = std::move(body);
  call.request.webviewLabel = std::move(webview);
  call.request.url = "http://127.0.0.1:8080/";
  call.responder = bridge::Responder([answer](bridge::BridgeResponse response) {
    ++answer->count;
    if (auto* good = std::get_if<bridge::BridgeOk>(&response)) {
      answer->ok = true;
      if (auto* json = std::get_if<bridge::Json>(&good->body)) answer->value = *json;
    } else {
      answer->value = std::get<bridge::BridgeErr>(response).value;
    }
  });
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

}  // namespace vorn::testing
