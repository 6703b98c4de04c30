#pragma once
// The records with which pages create windows and web views, and the label
// rule they must follow.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatch/forms/args.h"
#include "shell/shell.h"

namespace vorn::bridge {

inline constexpr std::string_view kLabelRuleText =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";

// Unicode letters and digits, '-', '/', ':' and '_'; at least one character.
bool isValidLabel(std::string_view label);

// Absolute addresses stay as they are; relative ones are app content.
std::expected<std::string, std::string> resolvePageUrl(const std::optional<std::string>& url);

// The label is taken as given: the creating command applies the label rule.
// {"label", "url", "title", "width", "height", "x", "y", "center", "resizable",
//  "maximizable", "minimizable", "closable", "decorations", "alwaysOnTop",
//  "visible", "focus", "fullscreen", "maximized", "skipTaskbar", "minWidth",
//  "minHeight", "maxWidth", "maxHeight", "parent"}; only "label" is required.
// Sizes and positions are logical.
struct WindowCreation {
  shell::WindowSpec window;
  std::string url;
  std::optional<std::string> parent;
  bool center = false;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool alwaysOnTop = false;
  bool fullscreen = false;
  bool maximized = false;
  bool skipTaskbar = false;
  shell::SizeConstraints constraints;
};

// {"label", "url", "x", "y", "width", "height", "autoResize", "zoom",
//  "focus"}; only "label" is required. Without a position and size the web
// view fills its window.
struct WebViewCreation {
  shell::WebViewSpec webview;
  bool autoResize = false;
  std::optional<double> zoom;
  bool focus = false;
};

}  // namespace vorn::bridge

namespace vorn::bridge::args {

template <>
struct Decoder<WindowCreation> {
  static std::expected<WindowCreation, std::string> decode(const Json& value);
};

template <>
struct Decoder<WebViewCreation> {
  static std::expected<WebViewCreation, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
