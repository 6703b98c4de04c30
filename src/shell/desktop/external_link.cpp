#include "shell/desktop/external_link.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace vorn::shell {
namespace {

struct SchemeRule {
  std::string_view scheme;
  FrameNavigation inFrame;
  NewWindowRequest newWindow;
};

using enum FrameNavigation;
constexpr auto kDesktop = NewWindowRequest::OpenOnDesktop;
constexpr auto kNoWindow = NewWindowRequest::Refuse;

// Schemes not listed are refused in both places, as are the web view's own
// schemes as new windows (they are shown in frames).
constexpr std::array<SchemeRule, 10> kSchemeRules{{
    {"http", Show, kDesktop},
    {"https", Show, kDesktop},
    // Addresses that only mean something inside the page that made them;
    // javascript: is run by the engine in the page.
    {"about", Show, kNoWindow},
    {"data", Show, kNoWindow},
    {"blob", Show, kNoWindow},
    {"javascript", Show, kNoWindow},
    // Their handlers only start writing a message or a call.
    {"mailto", OpenOnDesktop, kDesktop},
    {"tel", OpenOnDesktop, kDesktop},
    {"sms", OpenOnDesktop, kDesktop},
    // The program's own links: the desktop hands them back to the running
    // instance, which checks them itself.
    {"vorn", OpenOnDesktop, kDesktop},
}};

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

constexpr SchemeRule kRefused{"", Refuse, kNoWindow};
constexpr SchemeRule kOwn{"", Show, kNoWindow};

SchemeRule ruleFor(std::string_view url, std::span<const std::string> ownSchemes) {
  const auto scheme = schemeOf(url);
  if (!scheme) return kRefused;
  const auto* rule = std::ranges::find(kSchemeRules, *scheme, &SchemeRule::scheme);
  if (rule != kSchemeRules.end()) return *rule;
  if (std::ranges::find(ownSchemes, *scheme) != ownSchemes.end()) return kOwn;
  return kRefused;
}

}  // namespace

NewWindowRequest newWindowRequestFor(std::string_view url,
                                     std::span<const std::string> ownSchemes) {
  return ruleFor(url, ownSchemes).newWindow;
}

FrameNavigation frameNavigationFor(std::string_view url, std::span<const std::string> ownSchemes) {
  return ruleFor(url, ownSchemes).inFrame;
}

}  // namespace vorn::shell
