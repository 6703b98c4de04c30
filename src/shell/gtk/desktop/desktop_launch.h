#pragma once
// Hands an address to the desktop: GIO's default handler for its scheme (the
// user's browser for http and https) opens it.

#include <string>

namespace vorn::shell::gtk {

// Starts the handler without waiting for it; a failure is written to stderr.
void openWithDesktop(const std::string& uri);

}  // namespace vorn::shell::gtk
