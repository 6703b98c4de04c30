#pragma once

// A URL parser that follows the WHATWG URL Standard: the basic URL parser,
// host parsing (domains through UTS 46, IPv4 in every number form, IPv6),
// serialisation and origin. The getters return exactly what the JavaScript
// URL object's getters of the same name return.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::url {

// Why a text is not a URL. The reason is one of a few fixed texts:
// "relative URL without a base", "empty host", "invalid international domain
// name", "invalid port number", "invalid IPv4 address", "invalid IPv6 address",
// "invalid domain character".
struct ParseError {
  std::string reason;
};

namespace reason {
inline constexpr std::string_view kRelativeWithoutBase = "relative URL without a base";
inline constexpr std::string_view kEmptyHost = "empty host";
inline constexpr std::string_view kInvalidDomain = "invalid international domain name";
inline constexpr std::string_view kInvalidPort = "invalid port number";
inline constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
inline constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
inline constexpr std::string_view kInvalidDomainCharacter = "invalid domain character";
}  // namespace reason

// None: the URL has no host at all (e.g. "mailto:x"). Empty: the host is the
// empty text (e.g. "file:///x").
enum class HostKind { None, Domain, IPv4, IPv6, Opaque, Empty };

// The URL record of the standard. `host` holds the serialised host (IPv6
// with brackets) when hostKind is not None. An opaque path is kept as the
// single element of `path`.
struct UrlRecord {
  std::string scheme;
  std::string username;
  std::string password;
  std::string host;
  HostKind hostKind = HostKind::None;
  std::optional<std::uint16_t> port;
  bool opaquePath = false;
  std::vector<std::string> path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool hasHost() const { return hostKind != HostKind::None; }
  bool isSpecial() const;
  bool includesCredentials() const { return !username.empty() || !password.empty(); }
};

class Url {
 public:
  // Parses `input` against `base` (when given). Leading and trailing C0
  // controls and spaces are stripped and tabs/newlines removed, as browsers do.
  static std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);
  static bool canParse(std::string_view input, const Url* base = nullptr);

  std::string href() const;
  std::string origin() const;
  std::string protocol() const;  // scheme followed by ':'
  std::string username() const;
  std::string password() const;
  std::string host() const;  // hostname, and ':' port when there is a port
  std::string hostname() const;
  std::string port() const;
  std::string pathname() const;
  std::string search() const;  // "" or '?' followed by a non-empty query
  std::string hash() const;    // "" or '#' followed by a non-empty fragment

  std::string scheme() const { return record_.scheme; }
  HostKind hostKind() const { return record_.hostKind; }
  bool isSpecial() const { return record_.isSpecial(); }
  bool hasOpaquePath() const { return record_.opaquePath; }
  std::optional<std::uint16_t> portNumber() const { return record_.port; }
  const UrlRecord& record() const { return record_; }

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

 private:
  explicit Url(UrlRecord record) : record_(std::move(record)) {}
  UrlRecord record_;
};

// The default port of a special scheme ("http" -> 80); none for other schemes
// and for "file".
std::optional<std::uint16_t> defaultPort(std::string_view scheme);
bool isSpecialScheme(std::string_view scheme);

}  // namespace vorn::url
