#pragma once
// The name under which assistive technologies list the program.

namespace vorn::shell::gtk {

// Screen readers announce the application by its root accessible's name,
// which GTK takes from the program name: the application id here, as window
// classes and the desktop entry need it. Makes the root answer the
// application's display name (g_get_application_name) instead. Call after
// GTK starts.
void nameApplicationAccessible();

}  // namespace vorn::shell::gtk
