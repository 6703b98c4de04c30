#pragma once

// The basic URL parser state machine, with the state overrides that the
// URL pattern engine uses to canonicalise single components.

#include <expected>
#include <optional>
#include <string_view>

#include "support/url/url.h"

namespace vorn::url {

enum class ParserState {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Hostname,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// Parses `input` into `url`. Without a state override `url` must be fresh
// and the input is trimmed first. The error is one of the reason texts.
std::expected<void, std::string_view> basicParse(
    std::string_view input, const UrlRecord* base, UrlRecord& url,
    std::optional<ParserState> stateOverride = std::nullopt);

// The path as the pathname getter shows it.
std::string serializePath(const UrlRecord& url);
std::string serializeUrl(const UrlRecord& url, bool excludeFragment = false);

}  // namespace vorn::url
