#pragma once
// GTK 3 has one dark-theme preference for the whole application; windows and
// the application set it through here.

#include <optional>

#include "shell/types.h"

namespace vorn::shell::gtk {

// Forces the light or dark variant, or, without a theme, gives the setting
// back to the desktop's own value.
void applyDarkPreference(std::optional<Theme> theme);

}  // namespace vorn::shell::gtk
