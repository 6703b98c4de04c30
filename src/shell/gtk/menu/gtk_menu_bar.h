#pragma once
// Menu bars at the top of the shell's GTK windows, rendered from the menu
// model.

#include <gtk/gtk.h>

#include "shell/menu_host.h"

namespace vorn::shell::gtk {

// Puts the window's content in place: under its menu bar when it has one (a
// window holds one child, which is then the bar's box).
void setWindowContent(GtkWindow* window, GtkWidget* content);

// The widget that holds the window's content: below its menu bar when it
// has one. Null while the window has no content.
GtkWidget* windowContent(GtkWindow* window);

class GtkMenuHost : public MenuHost {
 public:
  void showMenuBar(Window& window, const MenuBar& bar, MenuEvents& events) override;
  void popup(Window& window, const menu::MenuItemPtr& menu, std::optional<LogicalPosition> at,
             MenuEvents& events) override;
};

}  // namespace vorn::shell::gtk
