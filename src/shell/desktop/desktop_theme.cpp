/*
 * Turns desktop settings into a colour scheme or a theme, with unknown scheme names and numbers
 * read as no preference.
 */
#include "shell/desktop/desktop_theme.h"

namespace vorn::shell {

ColourScheme colourSchemeFromName(std::string_view name) {
  if (name == "prefer-dark") return ColourScheme::PreferDark;
  if (name == "prefer-light") return ColourScheme::PreferLight;
  return ColourScheme::NoPreference;
}

ColourScheme colourSchemeFromPortal(std::uint32_t value) {
  if (value == 1) return ColourScheme::PreferDark;
  if (value == 2) return ColourScheme::PreferLight;
  return ColourScheme::NoPreference;
}

Theme shownTheme(const ThemeSettings& settings) {
  // An empty variable counts as unset and leaves the decision to the settings below.
  if (settings.gtkThemeVariable && !settings.gtkThemeVariable->empty()) {
    const std::string_view variable = *settings.gtkThemeVariable;
    // Only the text after the last colon decides: "Name:dark" gives dark, while a value without a
    // colon gives light.
    const auto colon = variable.rfind(':');
    const bool dark = colon != std::string_view::npos && variable.substr(colon + 1) == "dark";
    return dark ? Theme::Dark : Theme::Light;
  }
  const std::string_view name = settings.themeName;
  const bool darkName =
      name.ends_with("-dark") || name.ends_with("-Dark") || name.ends_with(":dark");
  return settings.preferDark || darkName ? Theme::Dark : Theme::Light;
}

}  // namespace vorn::shell
