/*
 * Assembles the application menu tree from predefined items, filling each submenu before it is
 * appended to a fresh top-level menu. Both public builders go through one shared routine and
 * differ only in whether View starts with Reload. Each call creates new items, so two menus built
 * here share no nodes and a change to one leaves the other alone.
 */
#include "shell/menu/default_menu.h"

#include <initializer_list>

namespace vorn::shell::menu {
namespace {

using enum PredefinedAction;

// The append results can be dropped: the target was just created as a submenu, and the callers
// here pass only predefined items, which canHold accepts.
MenuItemPtr submenuOf(std::string text, std::initializer_list<MenuItemPtr> items,
                      std::string id = {}) {
  MenuItemPtr submenu = MenuItem::submenu(std::move(text), std::move(id));
  for (const MenuItemPtr& item : items) (void)submenu->append(item);
  return submenu;
}

MenuItemPtr standard(PredefinedAction action, const std::string& appName) {
  return MenuItem::predefined(action, predefinedText(action, appName));
}

MenuItemPtr buildAppMenu(const std::string& appName, const std::string& appVersion,
                         bool withReload) {
  const auto sep = [] { return MenuItem::separator(); };
  const auto item = [&](PredefinedAction action) { return standard(action, appName); };
  AboutInfo info;
  info.name = appName;
  info.version = appVersion;
  // The title carries only the name, so "Demo" gives "About Demo"; the version reaches the
  // platform through `info`.
  MenuItemPtr about = MenuItem::predefined(About, predefinedText(About, appName), info);
  MenuItemPtr bar = MenuItem::menu();
  // List order is the order on screen, since append adds at the end.
  for (MenuItemPtr submenu : {
           submenuOf(appName, {about, sep(), item(Services), sep(), item(Hide), item(HideOthers),
                               sep(), item(Quit)}),
           submenuOf("File", {item(CloseWindow)}),
           submenuOf("Edit", {item(Undo), item(Redo), sep(), item(Cut), item(Copy), item(Paste),
                              item(SelectAll)}),
           withReload ? submenuOf("View", {item(Reload), item(Fullscreen)})
                      : submenuOf("View", {item(Fullscreen)}),
           submenuOf("Window", {item(Minimize), item(Maximize), sep(), item(CloseWindow)},
                     std::string(kWindowMenuId)),
           submenuOf("Help", {}, std::string(kHelpMenuId)),
       }) {
    (void)bar->append(submenu);
  }
  return bar;
}

}  // namespace

MenuItemPtr buildDefaultAppMenu(const std::string& appName, const std::string& appVersion) {
  return buildAppMenu(appName, appVersion, false);
}

MenuItemPtr buildInstalledAppMenu(const std::string& appName, const std::string& appVersion) {
  return buildAppMenu(appName, appVersion, true);
}

}  // namespace vorn::shell::menu
