#pragma once
// The application menu the shell installs when the program defines none.

#include <string>
#include <string_view>

#include "shell/menu/menu_item.h"

namespace vorn::shell::menu {

// Fixed ids of the submenus registered as the window and the help menu.
inline constexpr std::string_view kWindowMenuId = "__kovra_window_menu__";
inline constexpr std::string_view kHelpMenuId = "__kovra_help_menu__";

// Six submenus: the application's (About, Services, Hide, Hide Others,
// Quit), File, Edit, View, Window and Help.
MenuItemPtr buildDefaultAppMenu(const std::string& appName, const std::string& appVersion);

// The menu the program installs at start: the default one with Reload first
// in View, as people expect of a web application's window. A page that asks
// for the default menu gets the one above.
MenuItemPtr buildInstalledAppMenu(const std::string& appName, const std::string& appVersion);

}  // namespace vorn::shell::menu
