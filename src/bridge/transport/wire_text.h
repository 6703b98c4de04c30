#pragma once
// Small readers for the text that arrives on the wire: header values, ids,
// media types, percent-encoded paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/url/percent_encode.h"

namespace vorn::bridge {

// An HTTP token: a header name, or either half of a media type.
bool isToken(std::string_view text);

// A header value is readable as text when every byte is a tab or printable
// ASCII (0x20 to 0x7E).
bool isHeaderText(std::string_view value);

// Decimal digits only, fitting in 32 bits; empty and signs are rejected
// unless `allowPlus` accepts one leading '+'.
std::optional<std::uint32_t> parseDecimalU32(std::string_view text, bool allowPlus = false);

// The media type's "type/subtype", lower-cased, when `value` is a media type
// (parameters allowed and ignored); nullopt otherwise.
std::optional<std::string> mediaTypeEssence(std::string_view value);

// Replaces every invalid UTF-8 sequence with U+FFFD.
using url::isValidUtf8;
using url::toValidUtf8;

}  // namespace vorn::bridge
