#pragma once
// The desktop's standard About dialog.

#include <gtk/gtk.h>

#include "shell/menu/predefined.h"

namespace vorn::shell::gtk {

// Shows the dialog over `parent`, filled from `about` only; it closes itself.
GtkWidget* showAboutDialog(GtkWindow* parent, const menu::AboutInfo& about);

}  // namespace vorn::shell::gtk
