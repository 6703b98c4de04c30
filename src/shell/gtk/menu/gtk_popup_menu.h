#pragma once
// Context menus: a menu of the model shown over a window at a point of its
// content or at the mouse, until an item is chosen or the menu dismissed.

#include <optional>

#include "shell/gtk/window/gtk_window.h"
#include "shell/menu_host.h"

namespace vorn::shell::gtk {

void showPopupMenu(GtkShellWindow& window, const menu::MenuItemPtr& menu,
                   std::optional<LogicalPosition> at, MenuEvents& events);

}  // namespace vorn::shell::gtk
