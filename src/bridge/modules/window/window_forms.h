#pragma once
// Argument forms of the window and webview commands: the named values
// (edges, cursors, effects, ...) and the records built from them.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/forms/members.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "shell/window_ops.h"

namespace vorn::bridge {

std::span<const NamedValue<shell::ResizeEdge>> resizeEdgeNames();
std::span<const NamedValue<shell::CursorIcon>> cursorIconNames();
std::span<const NamedValue<shell::Effect>> effectNames();
std::span<const NamedValue<shell::EffectState>> effectStateNames();
std::span<const NamedValue<shell::ProgressStatus>> progressStatusNames();
std::span<const NamedValue<shell::UserAttention>> userAttentionNames();

// Cursor names ignore case; any other text is the default cursor.
shell::CursorIcon cursorIconFromName(std::string_view name);
// "visible", "transparent" or "overlay" in any case; anything else is visible.
shell::TitleBarStyle titleBarStyleFromName(std::string_view name);

// {"type": "Critical"} or {"type": "Informational"}.
struct UserAttentionArg {
  shell::UserAttention type;
};

// One bound of set_size_constraints: {"Logical": n} or {"Physical": n};
// physical bounds are turned into logical ones with the window's scale.
struct PixelBound {
  double value = 0;
  bool physical = false;
};

struct SizeConstraintsArg {
  std::optional<PixelBound> minWidth;
  std::optional<PixelBound> minHeight;
  std::optional<PixelBound> maxWidth;
  std::optional<PixelBound> maxHeight;
};

}  // namespace vorn::bridge

namespace vorn::bridge::args {

template <>
struct Decoder<shell::ResizeEdge> {
  static std::expected<shell::ResizeEdge, std::string> decode(const Json& value);
};

template <>
struct Decoder<shell::CursorIcon> {
  static std::expected<shell::CursorIcon, std::string> decode(const Json& value);
};

template <>
struct Decoder<shell::TitleBarStyle> {
  static std::expected<shell::TitleBarStyle, std::string> decode(const Json& value);
};

template <>
struct Decoder<shell::WindowEffects> {
  static std::expected<shell::WindowEffects, std::string> decode(const Json& value);
};

template <>
struct Decoder<shell::ProgressBarState> {
  static std::expected<shell::ProgressBarState, std::string> decode(const Json& value);
};

template <>
struct Decoder<UserAttentionArg> {
  static std::expected<UserAttentionArg, std::string> decode(const Json& value);
};

template <>
struct Decoder<SizeConstraintsArg> {
  static std::expected<SizeConstraintsArg, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
