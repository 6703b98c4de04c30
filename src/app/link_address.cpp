/*
 * Decides which address, if any, a link may open. An ordinary address must already share the cloud
 * address's origin, while a vorn: link is rebuilt as a path below that origin and parsed from
 * there. Both kinds then pass the same checks on user information and origin. Callers get either
 * the serialised address or a refusal whose kind tells a non-link from a link that was turned
 * down.
 */
#include "app/link_address.h"

#include <algorithm>
#include <cstdint>

#include "support/url/percent_encode.h"

namespace vorn::app {
namespace {

constexpr std::string_view kVornScheme = "vorn:";
constexpr std::string_view kOpenAuthority = "//open";

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // Folds ASCII letters only, so the result does not depend on the locale and other bytes
           // must match exactly.
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(a) == lower(b);
         });
}

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, two bytes in UTF-8).
bool holdsControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // In UTF-8 the lead byte 0xC2 covers U+0080 to U+00BF, so the second byte decides: C2 85 is a
    // control character, C2 A0 (no-break space) is not.
    if (byte == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<std::uint8_t>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return true;
    }
  }
  return false;
}

std::unexpected<LinkRefusal> refused(std::string reason) {
  return std::unexpected(LinkRefusal{LinkRefusal::Kind::Refused, std::move(reason)});
}

// What follows "vorn:" must be "//open", then nothing or the path, query or
// fragment. The rest is handed back without its leading '/'.
std::expected<std::string_view, LinkRefusal> placeInVornLink(std::string_view afterScheme) {
  const auto wrongForm = [] {
    return refused("a vorn: link has the form vorn://open/<path>[?<query>][#<fragment>]");
  };
  if (!startsWithIgnoringCase(afterScheme, kOpenAuthority)) return wrongForm();
  // What follows the authority must start a path, query or fragment. "//open/a?b" gives "a?b" and
  // "//open?b" gives "?b", but "//opener" leaves "er" and is refused.
  std::string_view place = afterScheme.substr(kOpenAuthority.size());
  if (place.empty()) return place;
  if (place.front() == '/') return place.substr(1);
  if (place.front() == '?' || place.front() == '#') return place;
  return wrongForm();
}

}  // namespace

bool isVornLink(std::string_view link) {
  return startsWithIgnoringCase(link, kVornScheme);
}

std::expected<std::string, LinkRefusal> mapLink(std::string_view link,
                                                const url::Url& cloudAddress) {
  const std::string origin = cloudAddress.origin();
  const bool vornLink = isVornLink(link);
  // The error is only a starting value; both the ordinary and the vorn: branch assign `address`
  // before it is read.
  std::expected<url::Url, url::ParseError> address = std::unexpected(url::ParseError{});
  if (!vornLink) {
    address = url::Url::parse(link);
    // Opaque origins all serialise as "null", so two unrelated addresses would compare equal
    // without the last test.
    if (!address || address->origin() != origin || origin == "null") {
      return std::unexpected(
          LinkRefusal{LinkRefusal::Kind::NotALink,
                      "neither a vorn: link nor an address of the cloud origin " + origin});
    }
  }
  // These checks come after the origin test, so an overlong argument that is no link is still
  // reported as NotALink. For a vorn: link they run before any of its text is parsed.
  if (link.size() > kMaxLinkBytes) return refused("the link is longer than 8 KiB");
  if (!url::isValidUtf8(link)) return refused("the link is not valid UTF-8");
  if (holdsControlCharacter(link)) return refused("the link contains a control character");

  if (vornLink) {
    if (origin == "null")
      return refused("the cloud address " + cloudAddress.href() + " has no origin");
    auto place = placeInVornLink(link.substr(kVornScheme.size()));
    if (!place) return std::unexpected(std::move(place.error()));
    // After the origin's own '/' the parser is in the path: nothing that
    // follows can name another host, port or user.
    address = url::Url::parse(origin + "/" + std::string(*place));
    if (!address) return refused("the link does not parse: " + address.error().reason);
  }
  if (address->record().includesCredentials()) return refused("the link carries user information");
  if (address->origin() != origin) return refused("the link leaves the cloud origin " + origin);
  return address->href();
}

std::string linkRefusalLine(std::string_view reason) {
  return "[VORN desktop] link refused: " + std::string(reason) + "\n";
}

}  // namespace vorn::app
