#pragma once
// The default window icon, decoded from icons/32x32.png when the program is
// built (tools/icon_pixels, added by default_icon.cmake).

#include <cstddef>
#include <cstdint>

namespace vorn::config::generated {

extern const std::uint32_t kDefaultIconWidth;
extern const std::uint32_t kDefaultIconHeight;
extern const std::size_t kDefaultIconSize;  // width * height * 4
extern const std::uint8_t kDefaultIconRgba[];

}  // namespace vorn::config::generated
