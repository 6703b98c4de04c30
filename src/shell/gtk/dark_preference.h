#pragma once
// GTK 3 has one dark-theme preference for the whole application. Windows and
// the application force it through here; otherwise it follows the desktop's
// colour-scheme preference, so the menu bar, the pages' prefers-color-scheme
// and the `theme` answers agree.

#include <optional>

#include "shell/desktop/desktop_theme.h"
#include "shell/types.h"

namespace vorn::shell::gtk {

// Forces the light or dark variant, or, without a theme, gives the choice
// back to the desktop.
void applyDarkPreference(std::optional<Theme> theme);

// The desktop's colour-scheme preference, shown while nothing is forced.
void followColourScheme(ColourScheme scheme);

// The theme the desktop asks for, whatever the application forced: GTK's
// theme variable, its settings and the colour scheme followed.
bool systemPrefersDark();

}  // namespace vorn::shell::gtk
