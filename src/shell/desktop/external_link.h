#pragma once
// Where an address a page opens goes. A frame shows the web, the program's
// own content and the addresses that live inside a page; pages never get a
// second shell window, so a new window for a web address goes to the
// desktop's browser. A few well-known schemes that only start a message or a
// call go to the desktop's handler for them from anywhere. Everything else
// (local files, shares, remote shells, other applications' schemes) is
// refused without starting anything.

#include <span>
#include <string>
#include <string_view>

namespace vorn::shell {

enum class NewWindowRequest { OpenOnDesktop, Refuse };

enum class FrameNavigation { Show, OpenOnDesktop, Refuse };

// `ownSchemes` are the schemes the web view serves itself; their addresses
// mean nothing outside the program.
NewWindowRequest newWindowRequestFor(std::string_view url, std::span<const std::string> ownSchemes);

// A main frame or sub-frame about to navigate to `url`.
FrameNavigation frameNavigationFor(std::string_view url, std::span<const std::string> ownSchemes);

}  // namespace vorn::shell
