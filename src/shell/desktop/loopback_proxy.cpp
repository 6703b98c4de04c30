#include "shell/desktop/loopback_proxy.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vorn::shell {
namespace {

// The engine's resolver matches an IPv6 host in its brackets; other programs
// started from here (the desktop's handlers) read the plain form.
constexpr std::array<std::string_view, 4> kLoopback{"localhost", "127.0.0.0/8", "[::1]", "::1"};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> entries(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (auto entry = trimmed(list.substr(0, comma)); !entry.empty()) out.push_back(entry);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

std::string noProxyWithLoopback(std::string_view current) {
  const auto present = entries(current);
  std::string out;
  for (std::string_view entry : present) {
    if (!out.empty()) out += ',';
    out += entry;
  }
  for (std::string_view host : kLoopback) {
    if (std::ranges::find(present, host) != present.end()) continue;
    if (!out.empty()) out += ',';
    out += host;
  }
  return out;
}

}  // namespace vorn::shell
