#pragma once
// Menu bars at the top of the shell's GTK windows, rendered from the menu
// model.

#include "shell/menu_host.h"

namespace vorn::shell::gtk {

class GtkMenuHost : public MenuHost {
 public:
  void showMenuBar(Window& window, const MenuBar& bar, MenuEvents& events) override;
};

}  // namespace vorn::shell::gtk
