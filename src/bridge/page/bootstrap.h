#pragma once
// The bridge bootstrap: the page-side sender with the bridge key baked in.
// Rendered once at start-up and shared by every web view.

#include <string>
#include <string_view>

namespace vorn::bridge {

inline constexpr std::string_view kChannelFetchCommand = "plugin:__KOVRA_CHANNEL__|fetch";

std::string renderBootstrapScript(std::string_view bridgeKey, std::string_view osName);

}  // namespace vorn::bridge
