/*
 * Turns a parsed UrlRecord into the values a URL object shows, and holds the table of special
 * schemes with their default ports. Url::parse lets basicParse fill a fresh record and wraps it;
 * the getters then build their text from that record on each call.
 */
#include "support/url/url.h"

#include <array>
#include <utility>

#include "support/url/url_parser.h"

namespace vorn::url {
namespace {

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> port;
};

constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// Compares case-sensitively, so the scheme must already be lowercase, as the parser leaves it. The
// pointer refers to the static table and stays valid.
const SpecialScheme* findSpecial(std::string_view scheme) {
  for (const auto& special : kSpecialSchemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

std::string hostWithPort(const UrlRecord& record) {
  std::string out = record.host;
  if (record.port) {
    out.push_back(':');
    out += std::to_string(*record.port);
  }
  return out;
}

}  // namespace

bool isSpecialScheme(std::string_view scheme) {
  return findSpecial(scheme) != nullptr;
}

std::optional<std::uint16_t> defaultPort(std::string_view scheme) {
  const SpecialScheme* special = findSpecial(scheme);
  // No value has two meanings here: the scheme is not special, or it is "file", which has no port.
  return special != nullptr ? special->port : std::nullopt;
}

bool UrlRecord::isSpecial() const {
  return isSpecialScheme(scheme);
}

// A failed parse discards the partly filled record, and the reason is copied into a string of its
// own.
std::expected<Url, ParseError> Url::parse(std::string_view input, const Url* base) {
  UrlRecord record;
  const auto result = basicParse(input, base != nullptr ? &base->record_ : nullptr, record);
  if (!result) return std::unexpected(ParseError{std::string(result.error())});
  return Url(std::move(record));
}

bool Url::canParse(std::string_view input, const Url* base) {
  return parse(input, base).has_value();
}

std::string Url::href() const {
  return serializeUrl(record_);
}

std::string Url::origin() const {
  const std::string& scheme = record_.scheme;
  if (scheme == "blob") {
    // A blob URL's origin is that of the http(s) URL in its path.
    const auto inner = parse(serializePath(record_));
    if (inner && (inner->record_.scheme == "http" || inner->record_.scheme == "https")) {
      return inner->origin();
    }
    return "null";
  }
  if (scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
      scheme == "wss") {
    return scheme + "://" + hostWithPort(record_);
  }
  return "null";
}

std::string Url::protocol() const {
  return record_.scheme + ":";
}
std::string Url::username() const {
  return record_.username;
}
std::string Url::password() const {
  return record_.password;
}
std::string Url::host() const {
  return record_.hasHost() ? hostWithPort(record_) : std::string();
}
std::string Url::hostname() const {
  return record_.host;
}
std::string Url::port() const {
  return record_.port ? std::to_string(*record_.port) : std::string();
}
std::string Url::pathname() const {
  return serializePath(record_);
}
std::string Url::search() const {
  // A URL ending in a bare '?' has an empty query: search is "" although href keeps the '?'.
  return record_.query && !record_.query->empty() ? "?" + *record_.query : std::string();
}
std::string Url::hash() const {
  return record_.fragment && !record_.fragment->empty() ? "#" + *record_.fragment : std::string();
}

}  // namespace vorn::url
