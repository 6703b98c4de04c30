#pragma once
// The short platform name the page scripts branch on: they treat "macos"
// differently from every other name.

#include <string_view>

namespace vorn::bridge {

#if defined(__APPLE__)
inline constexpr std::string_view kPlatformName = "macos";
#else
inline constexpr std::string_view kPlatformName = "linux";
#endif

}  // namespace vorn::bridge
