#pragma once
// The origin the application's own content is served from: the packaged
// pages, the shell's built-in pages and the base of relative page addresses.
// Its scheme is the one every web view of the program serves itself.

#include <string_view>

namespace vorn::shell {

inline constexpr std::string_view kAppContentOrigin = "kovra://localhost";
inline constexpr std::string_view kAppContentScheme =
    kAppContentOrigin.substr(0, kAppContentOrigin.find(':'));
inline constexpr std::string_view kAppContentHost =
    kAppContentOrigin.substr(kAppContentOrigin.find("://") + 3);

}  // namespace vorn::shell
