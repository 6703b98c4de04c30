#pragma once
// GTK menus built from the menu model: items with their mnemonics, check
// marks, icons at menu size and shortcuts. The builder keeps what the
// widgets' signals point at until the widgets are gone.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/menu/menu_item.h"

namespace vorn::shell::gtk {

class MenuWidgets {
 public:
  // `chosen` runs when the user activates an item (standard ones included).
  // `windowsMenu`, when built, also runs `windowsMenuShown` each time it
  // opens, so the open windows can be listed in it.
  struct Hooks {
    std::function<void(const menu::MenuItemPtr&)> chosen;
    menu::MenuItemPtr windowsMenu;
    std::function<void(GtkWidget* menu)> windowsMenuShown;
  };

  explicit MenuWidgets(Hooks hooks);
  ~MenuWidgets();
  MenuWidgets(const MenuWidgets&) = delete;
  MenuWidgets& operator=(const MenuWidgets&) = delete;

  // A menu bar (`asBar`) or a menu holding `container`'s items. Shortcuts
  // are bound in `accels` (each key once) and shown on the items.
  GtkWidget* build(const menu::MenuItemPtr& container, bool asBar, GtkAccelGroup* accels);

 private:
  struct Binding {
    MenuWidgets* owner;
    menu::MenuItemPtr item;
  };

  GtkWidget* buildItem(const menu::MenuItemPtr& item, GtkAccelGroup* accels);
  void addShortcut(GtkWidget* widget, GtkWidget* label,
                   const std::optional<menu::Accelerator>& accelerator, GtkAccelGroup* accels);
  static void onActivate(GtkMenuItem*, gpointer data);
  static void onWindowsMenuShown(GtkWidget* menu, gpointer self);

  Hooks hooks_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::vector<std::pair<guint, GdkModifierType>> boundKeys_;
};

// The item's picture as a GTK image at menu size, or null when it has none.
GtkWidget* menuIconImage(const menu::MenuItem& item);

}  // namespace vorn::shell::gtk
