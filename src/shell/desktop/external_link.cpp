#include "shell/desktop/external_link.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace vorn::shell {
namespace {

// Addresses that run code, read local files or only mean something inside
// the page that made them.
constexpr std::array<std::string_view, 6> kRefusedSchemes{"javascript", "file",  "data",
                                                          "blob",       "about", "filesystem"};

bool schemeCharacter(char c, bool first) {
  const auto byte = static_cast<unsigned char>(c);
  if (std::isalpha(byte)) return true;
  return !first && (std::isdigit(byte) || c == '+' || c == '-' || c == '.');
}

// The lower-cased scheme, or nothing when the text does not start with one.
std::optional<std::string> schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!schemeCharacter(url[i], i == 0)) return std::nullopt;
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))));
  }
  return scheme;
}

}  // namespace

NewWindowRequest newWindowRequestFor(std::string_view url,
                                     std::span<const std::string> ownSchemes) {
  const auto scheme = schemeOf(url);
  if (!scheme) return NewWindowRequest::Refuse;
  if (std::ranges::find(kRefusedSchemes, *scheme) != kRefusedSchemes.end()) {
    return NewWindowRequest::Refuse;
  }
  if (std::ranges::find(ownSchemes, *scheme) != ownSchemes.end()) return NewWindowRequest::Refuse;
  return NewWindowRequest::OpenOnDesktop;
}

}  // namespace vorn::shell
