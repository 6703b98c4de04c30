#pragma once
// Shared set-up for the transport tests.

#include "bridge/bridge_types.h"
#include "fakes/fake_shell.h"

namespace vorn::bridge::test {

// A window and a web view with the same label.
inline void openWebView(testing::FakeShell& shell, const std::string& label) {
  shell::WindowSpec window;
  window.label = label;
  shell::WebViewSpec webview;
  webview.label = label;
  (void)shell.createWindow(std::move(window), std::move(webview));
}

}  // namespace vorn::bridge::test

namespace vorn::bridge::test {

// "ok <json>", "ok raw <n bytes>" or "err <json>": comparable in assertions.
inline std::string describe(const BridgeResponse& response) {
  if (const auto* err = std::get_if<BridgeErr>(&response)) return "err " + err->value.dump();
  const auto& body = std::get<BridgeOk>(response).body;
  if (const auto* bytes = std::get_if<Bytes>(&body)) {
    return "ok raw " + std::to_string(bytes->size()) + " bytes";
  }
  return "ok " + std::get<Json>(body).dump();
}

inline std::string describe(const std::optional<BridgeResponse>& response) {
  return response ? describe(*response) : "no answer";
}

}  // namespace vorn::bridge::test
