#pragma once
// The seam between the shell core and a platform's menus: the platform
// renders menu bars (later pop-ups) from the menu model and reports the
// standard actions it leaves to the core.

#include "shell/menu/menu_item.h"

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
};

class MenuHost {
 public:
  virtual ~MenuHost() = default;
  // Shows `bar` at the top of `window`, in place of what it showed. The
  // window's inner size stays; the menu bar takes its room from the content.
  // UI thread.
  virtual void showMenuBar(Window& window, const MenuBar& bar, MenuEvents& events) = 0;
};

}  // namespace vorn::shell
