#pragma once
// Creating windows and web views for pages (UI thread).

#include <expected>
#include <string>

#include "bridge/modules/window/window.h"
#include "bridge/modules/window/window_creation.h"

namespace vorn::bridge {

// A window as the record asks; with `withWebView`, a web view of the same
// label fills it, prepared with the bridge.
std::expected<void, std::string> spawnWindow(shell::Shell& shell, const WindowCreation& record,
                                             bool withWebView, const PrepareWebView& prepare);

// A web view inside the window labelled `windowLabel`.
std::expected<void, std::string> spawnWebView(shell::Shell& shell, std::string_view windowLabel,
                                              WebViewCreation record,
                                              const PrepareWebView& prepare);

}  // namespace vorn::bridge
