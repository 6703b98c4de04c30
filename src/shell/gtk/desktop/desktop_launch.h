#pragma once
// Hands an address to the desktop: GIO's default handler for its scheme (the
// user's browser for http and https) opens it.

#include <string>
#include <string_view>

namespace vorn::shell::gtk {

// Starts the handler without waiting for it; a failure is written to stderr.
void openWithDesktop(const std::string& uri);

// Writes to stderr that a page's address was refused, naming only its
// scheme: the rest of an address may be private.
void reportRefused(std::string_view uri);

}  // namespace vorn::shell::gtk
