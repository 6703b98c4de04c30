#pragma once
// What a window's operations remember between calls: requests that GTK does
// not report back, and the objects they made.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/window/gtk_window.h"

namespace vorn::shell::gtk {

struct GtkShellWindow::Controls {
  bool maximizable = true;
  bool minimizable = true;
  bool cursorVisible = true;
  bool grabbed = false;
  bool shadow = true;
  // GDK does not report the window manager's "above" state back; the
  // request is what the window is.
  bool alwaysOnTop = false;
  bool contentProtected = false;
  CursorIcon cursor = CursorIcon::Default;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
  std::optional<WindowEffects> effects;
  std::optional<std::string> badgeLabel;
  SizeConstraints constraints;
  // The decorations the size hints were last made for.
  GtkRequisition hintedDecorations{0, 0};
  GObjectPtr<GtkCssProvider> background;
};

}  // namespace vorn::shell::gtk
