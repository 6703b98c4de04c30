#include "app/desktop_address.h"

#include <cstdint>

namespace vorn::app {

namespace {

// One UTF-8 sequence starting at `at`: its code point and length, or nullopt
// when the bytes are not well-formed UTF-8 (overlong forms, surrogates and
// values above U+10FFFF included).
struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

std::optional<Decoded> decodeAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return Decoded{lead, 1};

  std::size_t length;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, length};
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto d = decodeAt(text, at);
    if (!d) return false;
    at += d->length;
  }
  return true;
}

// Code points with the Unicode White_Space property.
bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Trims White_Space from both ends of valid UTF-8 text.
std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto d = decodeAt(text, begin);
    if (!isWhiteSpace(d->codePoint)) break;
    begin += d->length;
  }
  // The end is found walking forward, so multi-byte characters are never
  // split: remember where the last non-space character ended.
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    auto d = decodeAt(text, at);
    at += d->length;
    if (!isWhiteSpace(d->codePoint)) end = at;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::string desktopAddressText(std::optional<std::string_view> envValue,
                               std::string_view cloudHost) {
  std::string_view value = envValue.value_or(std::string_view{});
  if (!isValidUtf8(value)) value = {};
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
