#pragma once

// Host parsing and serialisation of the URL Standard.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "support/url/url.h"

namespace vorn::url {

struct Host {
  std::string serialized;  // IPv6 in brackets
  HostKind kind = HostKind::Empty;
};

// Parses a host; `isOpaque` for schemes that are not special. The error is
// one of the parse reason texts.
std::expected<Host, std::string_view> parseHost(std::string_view input, bool isOpaque);

std::expected<std::uint32_t, std::string_view> parseIpv4(std::string_view input);
std::expected<std::array<std::uint16_t, 8>, std::string_view> parseIpv6(std::string_view input);
std::string serializeIpv4(std::uint32_t address);
std::string serializeIpv6(const std::array<std::uint16_t, 8>& address);

// The UTS 46 domain-to-ASCII step with the URL Standard's flags (not strict).
std::expected<std::string, std::string_view> domainToAscii(std::string_view domain);

bool isForbiddenHostCodePoint(unsigned char c);
bool isForbiddenDomainCodePoint(unsigned char c);

}  // namespace vorn::url
