/*
 * Normalises the parts of a URL pattern init and fills gaps from a base URL. processInit starts
 * from a fresh result, lets inheritFromBase copy what the base supplies, then overwrites each part
 * the caller gave. For URL-type inits, forType sends the value through the matching canonicaliser;
 * pattern text stays as written, and base values are escaped instead. Several canonicalisers
 * prepare a UrlRecord, run basicParse from one chosen state and read back a single field. Protocol
 * must be handled first, because the port and pathname steps read result.protocol.
 */
#include "support/url/pattern_init.h"

#include "support/url/host.h"
#include "support/url/pattern_parser.h"
#include "support/url/percent_encode.h"
#include "support/url/url_parser.h"

namespace vorn::url::pattern {
namespace {

std::unexpected<PatternError> invalid(std::string_view component, std::string_view value) {
  return std::unexpected(
      PatternError{"Invalid " + std::string(component) + " '" + std::string(value) + "'"});
}

// The special URL that components are canonicalised against, so that hosts
// are lower-cased and paths treat '\' as '/'.
UrlRecord dummyUrl() {
  UrlRecord url;
  url.scheme = "https";
  url.host = "dummy.invalid";
  url.hostKind = HostKind::Domain;
  return url;
}

// Pattern text has two extra absolute spellings, an escaped slash "\/" and a group that opens with
// a slash "{/". A URL-type pathname counts as absolute only when it starts with '/' itself.
bool isAbsolutePathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::Url || input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Base values are literal text. In a pattern, a '*' or ':' taken from the base would otherwise act
// as syntax, so it is escaped there; for a URL it is copied unchanged.
std::string processBaseUrlString(std::string_view input, InitType type) {
  return type == InitType::Pattern ? escapePatternString(input) : std::string(input);
}

}  // namespace

Canonical canonicalizeProtocol(std::string_view value) {
  if (value.empty()) return std::string();
  UrlRecord url;
  const std::string input = std::string(value) + "://dummy.test";
  if (!basicParse(input, nullptr, url)) return invalid("protocol", value);
  return url.scheme;
}

// Percent-encoding has no failing case, so unlike the parser-based canonicalisers this one returns
// a value for every input, including an empty one.
Canonical canonicalizeUsername(std::string_view value) {
  return percentEncode(value, EncodeSet::Userinfo);
}

Canonical canonicalizePassword(std::string_view value) {
  return percentEncode(value, EncodeSet::Userinfo);
}

// The parse overwrites the placeholder host, so url.host is the canonical form of the value on
// success. An empty value returns early and stays empty.
Canonical canonicalizeHostname(std::string_view value) {
  if (value.empty()) return std::string();
  UrlRecord url = dummyUrl();
  if (!basicParse(value, nullptr, url, ParserState::Hostname)) return invalid("hostname", value);
  return url.host;
}

// Checks characters only, not the structure of the address: "[::AB]" becomes "[::ab]", while a '.'
// anywhere gives an error.
Canonical canonicalizeIpv6Hostname(std::string_view value) {
  std::string result;
  for (const char c : value) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
    result.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
  }
  return result;
}

Canonical canonicalizePort(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  UrlRecord url;
  // The record carries the scheme so that the port is parsed in its context. Without a protocol
  // the scheme stays empty.
  if (protocol) url.scheme = std::string(*protocol);
  if (!basicParse(value, nullptr, url, ParserState::Port)) return invalid("port", value);
  // A successful parse may still leave the port unset, and that is reported as an empty string.
  return url.port ? std::to_string(*url.port) : std::string();
}

Canonical canonicalizePathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leadingSlash = value.front() == '/';
  // A relative path gets "/-" in front, so the parser sees an absolute path without a leading
  // slash appearing in the result. For example "a/b" is parsed as "/-a/b", and dropping two
  // characters gives "a/b" again.
  const std::string modified = leadingSlash ? std::string(value) : "/-" + std::string(value);
  UrlRecord url = dummyUrl();
  if (!basicParse(modified, nullptr, url, ParserState::PathStart)) {
    return invalid("pathname", value);
  }
  std::string result = serializePath(url);
  if (leadingSlash) return result;
  // A ".." can remove the "-" segment put in front: then only the "/" goes.
  return result.substr(result.starts_with("/-") ? 2 : 1);
}

Canonical canonicalizeOpaquePathname(std::string_view value) {
  if (value.empty()) return std::string();
  UrlRecord url;
  url.opaquePath = true;
  // An opaque path is held as a single string in path. It must exist before the parse, since the
  // result is read from path.front().
  url.path.assign(1, std::string());
  if (!basicParse(value, nullptr, url, ParserState::OpaquePath)) {
    return invalid("pathname", value);
  }
  return url.path.front();
}

Canonical canonicalizeSearch(std::string_view value) {
  if (value.empty()) return std::string();
  UrlRecord url = dummyUrl();
  // The query starts as an empty string rather than unset, so that there is a value to fill and to
  // dereference below.
  url.query = std::string();
  if (!basicParse(value, nullptr, url, ParserState::Query)) return invalid("search", value);
  return *url.query;
}

Canonical canonicalizeHash(std::string_view value) {
  if (value.empty()) return std::string();
  UrlRecord url = dummyUrl();
  url.fragment = std::string();
  if (!basicParse(value, nullptr, url, ParserState::Fragment)) return invalid("hash", value);
  return *url.fragment;
}

namespace {

// Applies one canonicaliser to a component of a URL-type init; pattern
// text passes unchanged.
std::expected<std::string, PatternError> forType(InitType type, std::string value,
                                                 const auto& canonicalize) {
  if (type == InitType::Pattern) return value;
  return canonicalize(value);
}

// A part is inherited only if the caller gave neither it nor a part that comes before it. An init
// with just a pathname takes protocol, hostname and port from the base but leaves search and hash
// alone; an init with just a hostname takes only the protocol.
std::expected<void, PatternError> inheritFromBase(const UrlPatternInit& init, const Url& base,
                                                  InitType type, UrlPatternInit& result) {
  const UrlRecord& record = base.record();
  const bool protocol = init.protocol.has_value();
  const bool hostname = init.hostname.has_value();
  const bool port = init.port.has_value();
  const bool pathname = init.pathname.has_value();
  const bool search = init.search.has_value();
  if (!protocol) result.protocol = processBaseUrlString(record.scheme, type);
  // Credentials are inherited for URL-type inits only, so a pattern built on a base with a
  // username doesn't demand that username.
  if (type != InitType::Pattern && !protocol && !hostname && !port && !init.username) {
    result.username = processBaseUrlString(record.username, type);
  }
  if (type != InitType::Pattern && !protocol && !hostname && !port && !init.username &&
      !init.password) {
    result.password = processBaseUrlString(record.password, type);
  }
  if (!protocol && !hostname) result.hostname = processBaseUrlString(record.host, type);
  if (!protocol && !hostname && !port) {
    // A base without an explicit port gives an empty string, which differs from leaving the
    // component unset.
    result.port = record.port ? std::to_string(*record.port) : std::string();
  }
  if (!protocol && !hostname && !port && !pathname) {
    result.pathname = processBaseUrlString(serializePath(record), type);
  }
  if (!protocol && !hostname && !port && !pathname && !search) {
    result.search = processBaseUrlString(record.query.value_or(""), type);
  }
  if (!protocol && !hostname && !port && !pathname && !search && !init.hash) {
    result.hash = processBaseUrlString(record.fragment.value_or(""), type);
  }
  return {};
}

}  // namespace

std::expected<UrlPatternInit, PatternError> processInit(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  // A URL has a definite value for every component, so missing ones become empty. For a pattern
  // they stay unset, which lets the caller tell "not given" from "empty".
  if (type == InitType::Url) {
    result.protocol = result.username = result.password = result.hostname = result.port =
        result.pathname = result.search = result.hash = std::string();
  }
  std::optional<Url> base;
  if (init.baseURL) {
    auto parsed = Url::parse(*init.baseURL);
    if (!parsed) return invalid("base URL", *init.baseURL);
    base = std::move(*parsed);
    if (auto inherited = inheritFromBase(init, *base, type, result); !inherited) {
      return std::unexpected(inherited.error());
    }
  }
  if (init.protocol) {
    std::string stripped = *init.protocol;
    // One trailing ':' is accepted, so "https:" and "https" mean the same.
    if (!stripped.empty() && stripped.back() == ':') stripped.pop_back();
    auto value = forType(type, stripped, canonicalizeProtocol);
    if (!value) return std::unexpected(value.error());
    result.protocol = std::move(*value);
  }
  if (init.username) {
    auto value = forType(type, *init.username, canonicalizeUsername);
    if (!value) return std::unexpected(value.error());
    result.username = std::move(*value);
  }
  if (init.password) {
    auto value = forType(type, *init.password, canonicalizePassword);
    if (!value) return std::unexpected(value.error());
    result.password = std::move(*value);
  }
  if (init.hostname) {
    auto value = forType(type, *init.hostname, canonicalizeHostname);
    if (!value) return std::unexpected(value.error());
    result.hostname = std::move(*value);
  }
  if (init.port) {
    // This is the protocol after inheritance and canonicalisation, not the raw init value. The
    // view points into result.protocol, which must not change before the port is done.
    const std::optional<std::string_view> protocol =
        result.protocol ? std::optional<std::string_view>(*result.protocol) : std::nullopt;
    auto value = forType(type, *init.port,
                         [&](std::string_view port) { return canonicalizePort(port, protocol); });
    if (!value) return std::unexpected(value.error());
    result.port = std::move(*value);
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    if (base && !base->hasOpaquePath() && !isAbsolutePathname(pathname, type)) {
      // Resolves a relative pathname against the directory of the base path: base "/a/b" with "c"
      // keeps "/a/" and gives "/a/c". The base part is escaped before joining, so the caller's own
      // pattern syntax stays active.
      const std::string basePath = processBaseUrlString(serializePath(base->record()), type);
      const std::size_t slash = basePath.rfind('/');
      if (slash != std::string::npos) pathname = basePath.substr(0, slash + 1) + pathname;
    }
    const std::string protocol = result.protocol.value_or("");
    // An unknown protocol is treated like a special one, so the path gets hierarchical parsing.
    // For other schemes the value is parsed as an opaque path.
    const bool special = protocol.empty() || isSpecialScheme(protocol);
    auto value = forType(type, pathname, [special](std::string_view path) {
      return special ? canonicalizePathname(path) : canonicalizeOpaquePathname(path);
    });
    if (!value) return std::unexpected(value.error());
    result.pathname = std::move(*value);
  }
  if (init.search) {
    std::string stripped = *init.search;
    if (!stripped.empty() && stripped.front() == '?') stripped.erase(0, 1);
    auto value = forType(type, stripped, canonicalizeSearch);
    if (!value) return std::unexpected(value.error());
    result.search = std::move(*value);
  }
  if (init.hash) {
    std::string stripped = *init.hash;
    if (!stripped.empty() && stripped.front() == '#') stripped.erase(0, 1);
    auto value = forType(type, stripped, canonicalizeHash);
    if (!value) return std::unexpected(value.error());
    result.hash = std::move(*value);
  }
  return result;
}

}  // namespace vorn::url::pattern
