/*
 * Works out which address to open from an optional setting and a built-in host. One step produces
 * plain text: trimmed, replaced by the https fallback when blank, then stripped of trailing
 * slashes. The other parses that text and keeps both forms, so a non-blank value that does not
 * parse ends in an error, not in the fallback.
 */
#include "app/desktop_address.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "support/url/percent_encode.h"

namespace vorn::app {

namespace {

// Trims White_Space from both ends of valid UTF-8 text.
std::string_view trimWhiteSpace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t begin = 0;
  while (begin < length) {
    std::int32_t next = begin;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (!u_isUWhiteSpace(c)) break;
    begin = next;
  }
  std::int32_t end = length;
  while (end > begin) {
    // U8_PREV steps back over one whole code point, so `end` stays on a character boundary: a
    // trailing U+3000 takes three bytes off at once.
    std::int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, begin, previous, c);
    if (!u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::string desktopAddressText(std::optional<std::string_view> envValue,
                               std::string_view cloudHost) {
  std::string_view value = envValue.value_or(std::string_view{});
  if (!url::isValidUtf8(value)) value = {};
  value = trimWhiteSpace(value);
  if (value.empty()) return "https://" + std::string(cloudHost);
  while (!value.empty() && value.back() == '/') value.remove_suffix(1);
  return std::string(value);
}

std::expected<DesktopAddress, std::string> resolveDesktopAddress(
    std::optional<std::string_view> envValue, std::string_view cloudHost) {
  std::string text = desktopAddressText(envValue, cloudHost);
  auto parsed = url::Url::parse(text);
  if (!parsed) return std::unexpected("bad desktop url " + text + ": " + parsed.error().reason);
  return DesktopAddress{std::move(text), std::move(*parsed)};
}

}  // namespace vorn::app
