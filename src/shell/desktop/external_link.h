#pragma once
// Where a page's request for a new window goes: pages never get a second
// shell window, so an address the desktop can open goes to its handler for
// the scheme (the default browser for http and https), and the rest is
// refused.

#include <span>
#include <string>
#include <string_view>

namespace vorn::shell {

enum class NewWindowRequest { OpenOnDesktop, Refuse };

// `ownSchemes` are the schemes the web view serves itself; their addresses
// mean nothing outside the program.
NewWindowRequest newWindowRequestFor(std::string_view url, std::span<const std::string> ownSchemes);

}  // namespace vorn::shell
