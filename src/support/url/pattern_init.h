#pragma once

// Component canonicalisation and the processing of init dictionaries for
// the URL pattern engine.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "support/url/url_pattern.h"

namespace vorn::url::pattern {

using Canonical = std::expected<std::string, PatternError>;

Canonical canonicalizeProtocol(std::string_view value);
Canonical canonicalizeUsername(std::string_view value);
Canonical canonicalizePassword(std::string_view value);
Canonical canonicalizeHostname(std::string_view value);
Canonical canonicalizeIpv6Hostname(std::string_view value);
Canonical canonicalizePort(std::string_view value,
                           std::optional<std::string_view> protocol = std::nullopt);
Canonical canonicalizePathname(std::string_view value);
Canonical canonicalizeOpaquePathname(std::string_view value);
Canonical canonicalizeSearch(std::string_view value);
Canonical canonicalizeHash(std::string_view value);

enum class InitType { Pattern, Url };

// Fills the components from the base URL and canonicalises them (for
// URLs) or keeps them as pattern text (for patterns).
std::expected<UrlPatternInit, PatternError> processInit(const UrlPatternInit& init, InitType type);

}  // namespace vorn::url::pattern
