#pragma once
// Shared set-up for the transport tests.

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
