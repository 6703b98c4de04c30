#include "shell/gtk/dark_preference.h"

#include <gtk/gtk.h>

namespace vorn::shell::gtk {

void applyDarkPreference(std::optional<Theme> theme) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  if (theme) {
    g_object_set(settings, "gtk-application-prefer-dark-theme",
                 *theme == Theme::Dark ? TRUE : FALSE, nullptr);
  } else {
    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
  }
}

}  // namespace vorn::shell::gtk
