#pragma once
// What choosing a menu item does: standard items act here (editing in the
// focused web view, the About dialog) or in the core (quit, close, window
// actions); every other item is reported to the core, which tells its page.

#include "shell/gtk/window/gtk_window.h"
#include "shell/menu_host.h"

namespace vorn::shell::gtk {

void performMenuItem(GtkShellWindow& window, const menu::MenuItemPtr& item, MenuEvents& events);

}  // namespace vorn::shell::gtk
