// The theme GTK shows, from its theme variable and settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/desktop/desktop_theme.h"

namespace vorn::shell {
namespace {

TEST(ShownTheme, TheVariableDecidesWhenGivenThenTheSettings) {
  // Stands for a variable that is not set, the case in which the dark preference and the theme
  // name are asked.
  const std::optional<std::string> unset;
  struct Case {
    std::optional<std::string> variable;
    bool preferDark;
    std::string themeName;
    Theme expected;
  };
  // A theme name is dark by its ending, in either letter case: Arc-Dark is, Darkness is not. In
  // the variable the variant is what follows the colon, so "Adwaita-dark" there names no variant
  // and gives Light, though the same text as a theme name gives Dark.
  const Case cases[] = {
      {unset, false, "Adwaita", Theme::Light},
      {unset, true, "Adwaita", Theme::Dark},
      {unset, false, "Adwaita-dark", Theme::Dark},
      {unset, false, "Arc-Dark", Theme::Dark},
      {unset, false, "Darkness", Theme::Light},
      {"Adwaita:dark", false, "Adwaita", Theme::Dark},
      // GTK takes the variable's variant alone: the settings no longer count.
      {"Adwaita", true, "Adwaita", Theme::Light},
      {"Adwaita:light", false, "Adwaita-dark", Theme::Light},
      {"Adwaita-dark", false, "Adwaita", Theme::Light},
      // An empty variable is no variable.
      {"", true, "Adwaita", Theme::Dark},
  };
  for (const auto& c : cases) {
    const ThemeSettings settings{c.variable, c.preferDark, c.themeName};
    EXPECT_EQ(shownTheme(settings), c.expected)
        << c.variable.value_or("(unset)") << " " << c.preferDark << " " << c.themeName;
  }
}

TEST(ColourSchemeFromName, GnomeValues) {
  EXPECT_EQ(colourSchemeFromName("prefer-dark"), ColourScheme::PreferDark);
  EXPECT_EQ(colourSchemeFromName("prefer-light"), ColourScheme::PreferLight);
  EXPECT_EQ(colourSchemeFromName("default"), ColourScheme::NoPreference);
  // A name that is not known falls back to no preference, so a new setting value does not pick a
  // theme.
  EXPECT_EQ(colourSchemeFromName("something-new"), ColourScheme::NoPreference);
}

// The portal sends numbers: 1 is dark and 2 is light. The unlisted 3 is read like 0, as no
// preference.
TEST(ColourSchemeFromPortal, PortalValues) {
  EXPECT_EQ(colourSchemeFromPortal(0), ColourScheme::NoPreference);
  EXPECT_EQ(colourSchemeFromPortal(1), ColourScheme::PreferDark);
  EXPECT_EQ(colourSchemeFromPortal(2), ColourScheme::PreferLight);
  EXPECT_EQ(colourSchemeFromPortal(3), ColourScheme::NoPreference);
}

}  // namespace
}  // namespace vorn::shell
