/*
 * Checks event names by decoding them as UTF-8 and testing each code point with ICU.
 */
#include "bridge/events/event_name.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vorn::bridge::events {
namespace {

// Wider than decimal digits: Roman numeral signs and fractions such as ½ count too.
bool isNumeric(UChar32 c) {
  switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

bool isNameCharacter(UChar32 c) {
  if (c == '-' || c == '/' || c == ':' || c == '_') return true;
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || isNumeric(c);
}

}  // namespace

bool isValidEventName(std::string_view name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<std::int32_t>(name.size());
  // ICU indexes with signed 32-bit numbers; a longer name changes its length when narrowed and is
  // refused.
  if (static_cast<std::size_t>(length) != name.size()) return false;
  for (std::int32_t at = 0; at < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    // U8_NEXT has moved the position on, and makes c negative for malformed UTF-8.
    if (c < 0 || !isNameCharacter(c)) return false;
  }
  return true;
}

std::expected<std::string, std::string> checkEventName(std::string name) {
  if (!isValidEventName(name)) return std::unexpected(std::string(kEventNameRule));
  return name;
}

}  // namespace vorn::bridge::events
