#pragma once

#include <expected>
#include <string_view>

#include "support/url/url_pattern.h"

namespace vorn::url::pattern {

// Splits a constructor string such as "https://*.example.com/:id" into its
// component pattern texts. Components the string does not reach stay absent,
// apart from the standard's completions (see ConstructorStringOptions).
std::expected<UrlPatternInit, PatternError> parseConstructorString(
    std::string_view input, const ConstructorStringOptions& options);

}  // namespace vorn::url::pattern
