#pragma once
// Browsers never send loopback traffic to a proxy: a development server on
// this machine is out of the proxy's reach, or the proxy would reach another
// machine's. The engine's proxy resolvers take their exceptions from
// no_proxy, so loopback joins whatever the user put there.

#include <string>
#include <string_view>

namespace vorn::shell {

// `current` (the no_proxy list, entries separated by commas) with
// localhost, 127.0.0.0/8 and [::1] added where missing.
std::string noProxyWithLoopback(std::string_view current);

}  // namespace vorn::shell
