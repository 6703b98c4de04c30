#pragma once
// Splits one fuzzer input into parts at '\n', so one input can carry a base
// and a URL, a pattern and an address, headers and a body.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first `count - 1` lines, then everything after them as the last part.
inline std::vector<std::string_view> parts(std::string_view text, std::size_t count) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < count) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) break;
    out.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  out.push_back(text);
  return out;
}

}  // namespace vorn::fuzz
