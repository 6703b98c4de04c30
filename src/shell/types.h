#pragma once
// Plain value types shared by the shell interface and its users.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::shell {

// One HTTP-style header. The value is kept as the bytes the engine gave.
struct Header {
  std::string name;
  std::string value;
};
using Headers = std::vector<Header>;

// Case-insensitive header lookup (HTTP header names ignore case).
const std::string* findHeader(const Headers& headers, std::string_view name);

// A script injected at document start.
struct InitScript {
  std::string source;
  bool mainFrameOnly = true;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

// Device pixels.
struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

enum class Theme { Light, Dark };

// 8-bit channels; alpha 255 is opaque.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// Names one store of web view data (cookies, storage, caches).
using DataStoreId = std::array<std::uint8_t, 16>;

// 8-bit RGBA pixels, rows top to bottom.
struct RgbaImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace vorn::shell
