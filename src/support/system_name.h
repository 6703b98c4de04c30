#pragma once
// The short name of the operating system this build is for ("linux",
// "macos", ...). Each system has its own system_name_<os>.cpp.

#include <string_view>

namespace vorn::support {

std::string_view systemName();

}  // namespace vorn::support
