#pragma once
// The seam between the shell core and a platform's menus: the platform
// renders menu bars and pop-ups from the menu model and reports what the
// user chose.

#include <optional>

#include "shell/menu/menu_item.h"
#include "shell/types.h"

namespace vorn::shell {

class Window;

// What one window's menu bar shows.
struct MenuBar {
  menu::MenuItemPtr menu;         // a Menu; null shows no menu bar
  menu::MenuItemPtr windowsMenu;  // the submenu that lists the open windows, or null
  menu::MenuItemPtr helpMenu;     // the application's help submenu, or null
};

// The core, as menus see it. UI thread.
class MenuEvents {
 public:
  virtual ~MenuEvents() = default;
  // A standard item of `window`'s menu bar was chosen. The core carries out
  // the application and window actions (quit, close, hide, minimise, zoom,
  // full screen); the platform those that need the engine or its dialogs.
  virtual void standardAction(Window& window, menu::PredefinedAction action) = 0;
  // Any other item (plain, check, icon) of a menu shown in `window` was
  // chosen.
  virtual void itemActivated(Window& window, const menu::MenuItemPtr& item) = 0;
};

class MenuHost {
 public:
  virtual ~MenuHost() = default;
  // Shows `bar` at the top of `window`, in place of what it showed. The
  // window's inner size stays; the menu bar takes its room from the content.
  // UI thread.
  virtual void showMenuBar(Window& window, const MenuBar& bar, MenuEvents& events) = 0;
  // Shows `menu` (a Menu or Submenu) as a context menu over `window`: at
  // `at`, in logical pixels from the top-left of the window's content, or at
  // the mouse. It stays until the user picks an item or dismisses it.
  // UI thread.
  virtual void popup(Window& window, const menu::MenuItemPtr& menu,
                     std::optional<LogicalPosition> at, MenuEvents& events) = 0;
};

}  // namespace vorn::shell
