#pragma once
// How much a page may send in one call. Larger request bodies and posted
// messages are refused before they are read whole, so one call cannot push
// the program out of memory.

#include <cstddef>

namespace vorn::shell {

inline constexpr std::size_t kMaxCallBytes = std::size_t{256} * 1024 * 1024;

}  // namespace vorn::shell
