/*
 * Both setters store their value in one state shared by the whole process and then call
 * showPreference, which works out GTK's dark-theme property afresh. A forced theme wins, then the
 * desktop's scheme. Because the two are kept apart, lifting the force brings back the scheme heard
 * last.
 */
#include "shell/gtk/dark_preference.h"

#include <gtk/gtk.h>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

struct DarkPreference {
  std::optional<Theme> forced;
  ColourScheme scheme = ColourScheme::NoPreference;
};

DarkPreference& preference() {
  static DarkPreference state;
  return state;
}

// GTK_THEME overrides the desktop's preference as it overrides GTK's own
// settings.
bool themeVariableGiven() {
  const char* variable = g_getenv("GTK_THEME");
  return variable && *variable;
}

void showPreference() {
  GtkSettings* settings = gtk_settings_get_default();
  // GTK has no default settings without a display; the stored state stays and the next setter call
  // shows it.
  if (!settings) return;
  const DarkPreference& state = preference();
  // Unset means that nobody decides, which is not the same as false.
  std::optional<bool> dark;
  if (state.forced) {
    dark = *state.forced == Theme::Dark;
  } else if (state.scheme != ColourScheme::NoPreference && !themeVariableGiven()) {
    dark = state.scheme == ColourScheme::PreferDark;
  }
  if (dark) {
    g_object_set(settings, kPreferDark, *dark ? TRUE : FALSE, nullptr);
  } else {
    // A reset lets the setting follow the session's own value again, where writing FALSE would pin
    // the light variant.
    gtk_settings_reset_property(settings, kPreferDark);
  }
}

}  // namespace

void applyDarkPreference(std::optional<Theme> theme) {
  preference().forced = theme;
  showPreference();
}

void followColourScheme(ColourScheme scheme) {
  preference().scheme = scheme;
  showPreference();
}

bool systemPrefersDark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean dark = FALSE;
  gchar* themeName = nullptr;
  g_object_get(settings, kPreferDark, &dark, "gtk-theme-name", &themeName, nullptr);
  const char* variable = g_getenv("GTK_THEME");
  const ThemeSettings shown{
      .gtkThemeVariable = variable ? std::optional<std::string>(variable) : std::nullopt,
      .preferDark = dark != FALSE,
      .themeName = takeString(themeName),
  };
  return shownTheme(shown) == Theme::Dark;
}

}  // namespace vorn::shell::gtk
