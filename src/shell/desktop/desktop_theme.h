#pragma once
// Which theme the desktop asks the application for. GTK's theme variable
// (GTK_THEME, "Name:variant") overrides every setting when given, as GTK
// itself does; otherwise a dark preference or a dark theme name in GTK's
// settings, and the desktop's colour-scheme preference, ask for dark.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/types.h"

namespace vorn::shell {

// The desktop's colour-scheme preference (GNOME's interface setting).
enum class ColourScheme { NoPreference, PreferDark, PreferLight };

// GNOME's values: "default", "prefer-dark", "prefer-light".
ColourScheme colourSchemeFromName(std::string_view name);
// The settings portal's values: 0 no preference, 1 dark, 2 light.
ColourScheme colourSchemeFromPortal(std::uint32_t value);

struct ThemeSettings {
  std::optional<std::string> gtkThemeVariable;  // GTK_THEME, when set
  bool preferDark = false;                      // gtk-application-prefer-dark-theme
  std::string themeName;                        // gtk-theme-name
};

// The theme GTK shows with these settings.
Theme shownTheme(const ThemeSettings& settings);

}  // namespace vorn::shell
