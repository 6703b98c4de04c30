#pragma once
// Value forms shared by the commands: size and position arguments, colours,
// themes and image arguments, as argument decoders, plus the JSON forms of
// sizes and positions in results.

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/resource_table.h"
#include "shell/types.h"

namespace vorn::bridge {

// {"Logical": {"width", "height"}} (floats) or {"Physical": {...}} (u32).
using SizeArg = std::variant<shell::LogicalSize, shell::PhysicalSize>;
// {"Logical": {"x", "y"}} (floats) or {"Physical": {...}} (i32).
using PositionArg = std::variant<shell::LogicalPosition, shell::PhysicalPosition>;

// An image named by its handle in the caller's table, or given inline.
struct ImageArg {
  std::variant<ResourceId, shell::RgbaImage> source;
};

inline constexpr std::string_view kHexColorLength =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";

// "#rgb", "#rrggbb", "#rrggbbaa" (the '#' may be left out).
std::expected<shell::Color, std::string> parseHexColor(std::string_view text);

// The image itself: inline pixels as given, a handle looked up as an image
// among the web view's resources.
std::expected<shell::RgbaImage, std::string> resolveImage(const ImageArg& image,
                                                          const ResourceTables& tables,
                                                          std::string_view webviewLabel);

Json toJson(const shell::PhysicalSize& size);
Json toJson(const shell::PhysicalPosition& position);
std::string_view themeName(shell::Theme theme);

}  // namespace vorn::bridge

namespace vorn::bridge::args {

template <>
struct Decoder<shell::Theme> {
  static std::expected<shell::Theme, std::string> decode(const Json& value);
};

// A hex text, an array of 3 or 4 numbers 0-255, or {"red", "green", "blue", "alpha"}.
template <>
struct Decoder<shell::Color> {
  static std::expected<shell::Color, std::string> decode(const Json& value);
};

template <>
struct Decoder<SizeArg> {
  static std::expected<SizeArg, std::string> decode(const Json& value);
};

template <>
struct Decoder<PositionArg> {
  static std::expected<PositionArg, std::string> decode(const Json& value);
};

// A handle, or {"rgba": [bytes], "width", "height"}. A text (a file path) or
// an array (encoded bytes) asks for decoding, which the program does not do.
template <>
struct Decoder<ImageArg> {
  static std::expected<ImageArg, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
