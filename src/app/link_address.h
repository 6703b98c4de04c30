#pragma once
// Links into the application: `vorn://open/<path>[?<query>][#<fragment>]`
// names a place in the cloud UI, and an address of the cloud origin names
// itself. A link is untrusted (any web page can make the desktop open one),
// so what it maps to is always an address of the cloud origin.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "support/url/url.h"

namespace vorn::app {

inline constexpr std::size_t kMaxLinkBytes = 8 * 1024;

struct LinkRefusal {
  // NotALink: neither a vorn: link nor an address of the cloud origin, so on
  // the command line it is just an unknown argument. Refused: a link that
  // opens nothing.
  enum class Kind { NotALink, Refused };
  Kind kind = Kind::Refused;
  std::string reason;
};

// Whether `link` is of the vorn: scheme (in any case).
bool isVornLink(std::string_view link);

// The address `link` opens in the window of `cloudAddress` (the address the
// program opens by default; only its origin counts):
//   vorn://open/<path>[?<query>][#<fragment>] -> <origin>/<path>[?<query>][#<fragment>]
//   <an address of the origin>              -> the address as parsed
// "vorn" and "open" are matched without regard to case; the path is parsed
// after the origin's own "/", so dot segments, encoded slashes and
// backslashes stay inside the origin.
std::expected<std::string, LinkRefusal> mapLink(std::string_view link,
                                                const url::Url& cloudAddress);

// The one line a refused link leaves on standard error.
std::string linkRefusalLine(std::string_view reason);

}  // namespace vorn::app
