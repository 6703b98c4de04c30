/*
 * Checks and parses the text of request headers: tokens, printable values, decimal numbers and
 * media types. Functions that can fail return an empty optional or false and leave the error text
 * to the caller. mediaTypeEssence builds on the small grammar checks above it, validating
 * parameters although it returns only the type.
 */
#include "bridge/transport/wire_text.h"

#include "support/url/percent_encode.h"

#include <algorithm>
#include <cctype>

namespace vorn::bridge {
namespace {

// Takes an unsigned char because std::isalnum is undefined for the negative values a plain char
// can hold.
bool isTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isOws(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimOws(std::string_view text) {
  while (!text.empty() && isOws(text.front())) text.remove_prefix(1);
  while (!text.empty() && isOws(text.back())) text.remove_suffix(1);
  return text;
}

// `"..."` with backslash escapes, nothing after the closing quote.
bool isQuotedString(std::string_view text) {
  // The size check rejects a lone quote, which would otherwise serve as both the opening and the
  // closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '\\') {
      // In "a\" the last quote is escaped, so nothing closes the string.
      if (++i >= text.size() - 1) return false;
    } else if (text[i] == '"') {
      return false;
    }
  }
  return true;
}

bool isParameter(std::string_view text) {
  text = trimOws(text);
  if (text.empty()) return true;  // a stray ';' is tolerated
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  const auto value = text.substr(equals + 1);
  // No blanks are allowed around '=', and an empty value must be written as "".
  return isToken(text.substr(0, equals)) && (isToken(value) || isQuotedString(value));
}

}  // namespace

bool isToken(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return isTokenChar(c); });
}

// Tab and printable ASCII pass, and so does an empty value; other control characters and bytes
// above 0x7E do not.
bool isHeaderText(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
  });
}

std::optional<std::uint32_t> parseDecimalU32(std::string_view text, bool allowPlus) {
  if (allowPlus && text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps the next product far below the 64-bit limit, however long
    // the text is. Leading zeros are accepted.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::string> mediaTypeEssence(std::string_view value) {
  value = trimOws(value);
  const auto semicolon = value.find(';');
  const auto essence = trimOws(value.substr(0, semicolon));
  const auto slash = essence.find('/');
  // A second slash fails here, since '/' is not a token character.
  if (slash == std::string_view::npos || !isToken(essence.substr(0, slash)) ||
      !isToken(essence.substr(slash + 1))) {
    return std::nullopt;
  }
  for (auto rest = semicolon == std::string_view::npos ? std::string_view{}
                                                       : value.substr(semicolon + 1);
       !rest.empty();) {
    // Quoted values may hold ';', so cut at the first ';' outside quotes.
    std::size_t end = 0;
    bool quoted = false;
    for (; end < rest.size(); ++end) {
      if (rest[end] == '"') quoted = !quoted;
      // Steps over an escaped character so that \" does not toggle `quoted`. A backslash at the
      // very end breaks out before rest[end] would be read past the text.
      if (rest[end] == '\\' && quoted && ++end == rest.size()) break;
      if (rest[end] == ';' && !quoted) break;
    }
    if (!isParameter(rest.substr(0, std::min(end, rest.size())))) return std::nullopt;
    rest = end >= rest.size() ? std::string_view{} : rest.substr(end + 1);
  }
  // Lowercased so that callers can compare with ==.
  std::string lowered(essence);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace vorn::bridge
