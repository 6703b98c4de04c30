#pragma once
// For end-to-end tests only: when VORN_MENU_DUMP names a file, what the menu
// widgets and the shell's dialogs show is appended to it as JSON lines, read
// back from the widgets.

#include <gtk/gtk.h>

#include <string>

namespace vorn::shell::gtk {

// A window's menu bar: submenus, their items, texts and shortcuts.
void dumpMenuBar(const std::string& windowLabel, GtkWidget* menuBar);
// A menu as it opens (the Window menu with its list of windows).
void dumpOpenedMenu(const std::string& windowLabel, GtkWidget* menu);
void dumpAboutDialog(GtkWidget* dialog);
// A permission question as shown: its texts, buttons, choice and parent.
void dumpPermissionQuestion(GtkWidget* dialog, GtkWidget* remember);
// A web view's context menu as it is shown.
void dumpContextMenu(const std::string& windowLabel, GtkWidget* menu);

// Whether dumps are written at all, for callers that would do work first.
bool menuDumpWanted();
// A pop-up menu as it opens, with where it was anchored in its window.
void dumpPopup(const std::string& windowLabel, GtkWidget* menu, int x, int y);

}  // namespace vorn::shell::gtk
