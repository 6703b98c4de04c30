#pragma once
// Small readers for the text that arrives on the wire: header values, ids,
// media types, percent-encoded paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/url/percent_encode.h"

namespace vorn::bridge {

// A header value is readable as text when every byte is a tab or printable
// ASCII (0x20 to 0x7E).
bool isHeaderText(std::string_view value);

// Decimal digits only, fitting in 32 bits; empty and signs are rejected
// unless `allowPlus` accepts one leading '+'.
std::optional<std::uint32_t> parseDecimalU32(std::string_view text, bool allowPlus = false);

// The media type's "type/subtype", lower-cased, when `value` is a media type
// (parameters allowed and ignored); nullopt otherwise.
std::optional<std::string> mediaTypeEssence(std::string_view value);

// Percent-decodes `text` ("%zz" stays as it is) and replaces every invalid
// UTF-8 sequence of the result with U+FFFD.
std::string percentDecodeLossy(std::string_view text);

// Replaces every invalid UTF-8 sequence with U+FFFD.
using url::isValidUtf8;
using url::toValidUtf8;

}  // namespace vorn::bridge
