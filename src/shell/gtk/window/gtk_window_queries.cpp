// What pages may read of a window: its place, states, title, theme and the
// desktop around it.

#include <gtk/gtk.h>

#include "shell/gtk/dark_preference.h"
#include "shell/gtk/gdk_support.h"
#include "shell/gtk/window/gtk_window.h"
#include "shell/gtk/window/window_controls.h"
#include "shell/gtk/window/window_geometry.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {

// GTK 3 scales by whole numbers, so this is never a fraction.
double GtkShellWindow::scaleFactor() {
  assertUiThread();
  return gtk_widget_get_scale_factor(window_.get());
}

// In logical pixels, unlike the sizes in the shell events. Before the window has a native surface,
// this and outerBounds() both give the position and size it was asked to have.
LogicalRect GtkShellWindow::innerBounds() {
  assertUiThread();
  return windowGeometry(gtkWindow()).inner;
}

LogicalRect GtkShellWindow::outerBounds() {
  assertUiThread();
  return windowGeometry(gtkWindow()).outer;
}

// Answers come from three places: GDK's state flags, GTK's own getters, and Controls for what
// neither of them tells.
bool GtkShellWindow::state(WindowState which) {
  assertUiThread();
  GdkWindow* native = gtk_widget_get_window(window_.get());
  // Without a native window no flag is set, so a window not yet realised is neither full screen
  // nor minimised.
  const GdkWindowState flags = native ? gdk_window_get_state(native) : GdkWindowState{};
  switch (which) {
    case WindowState::Fullscreen:
      return flags & GDK_WINDOW_STATE_FULLSCREEN;
    case WindowState::Minimized:
      return flags & GDK_WINDOW_STATE_ICONIFIED;
    case WindowState::Maximized:
      return gtk_window_is_maximized(gtkWindow());
    case WindowState::Focused:
      return gtk_window_is_active(gtkWindow());
    case WindowState::Decorated:
      return gtk_window_get_decorated(gtkWindow());
    case WindowState::Resizable:
      return gtk_window_get_resizable(gtkWindow());
    case WindowState::Maximizable:
      return controls().maximizable;
    case WindowState::Minimizable:
      return controls().minimizable;
    case WindowState::Closable:
      return gtk_window_get_deletable(gtkWindow());
    case WindowState::Visible:
      // A minimised window is unmapped: nothing of it can be seen.
      return gtk_widget_get_visible(window_.get()) && !(flags & GDK_WINDOW_STATE_ICONIFIED);
    case WindowState::Enabled:
      return gtk_widget_get_sensitive(window_.get());
    case WindowState::AlwaysOnTop:
      return controls().alwaysOnTop;
  }
  return false;
}

std::string GtkShellWindow::title() {
  assertUiThread();
  const char* text = gtk_window_get_title(gtkWindow());
  // GTK gives null for a window that never had a title, and a std::string must not be made from
  // null.
  return text ? text : "";
}

// A theme set on this window wins over the desktop's preference.
Theme GtkShellWindow::theme() {
  assertUiThread();
  if (controls().theme) return *controls().theme;
  return systemPrefersDark() ? Theme::Dark : Theme::Light;
}

std::optional<MonitorInfo> GtkShellWindow::currentMonitor() {
  assertUiThread();
  GdkDisplay* display = gtk_widget_get_display(window_.get());
  GdkWindow* native = gtk_widget_get_window(window_.get());
  // Only a native window can be matched to a monitor; before that the answer is empty.
  GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native) : nullptr;
  if (!monitor) return std::nullopt;
  return monitorInfo(monitor);
}

std::optional<MonitorInfo> GtkShellWindow::primaryMonitor() {
  assertUiThread();
  GdkDisplay* display = gtk_widget_get_display(window_.get());
  // Wayland names no primary monitor: the first one is the desktop's main one.
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  return monitorInfo(monitor);
}

// In GDK's own order, the one primaryMonitor() falls back on; empty when no monitor is connected.
std::vector<MonitorInfo> GtkShellWindow::availableMonitors() {
  assertUiThread();
  GdkDisplay* display = gtk_widget_get_display(window_.get());
  std::vector<MonitorInfo> monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) {
      monitors.push_back(monitorInfo(monitor));
    }
  }
  return monitors;
}

// In desktop coordinates where the display server tells them, otherwise measured from the corner
// of the window's frame. Without a pointer or a native window the answer is (0, 0), which can't be
// told from a real position there.
LogicalPosition GtkShellWindow::cursorPosition() {
  assertUiThread();
  GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_.get()));
  double x = 0, y = 0;
  if (!pointer) return {x, y};
  if (knowsGlobalPositions(window_.get())) {
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    return {x, y};
  }
  // Only the pointer over the window is known, and only from its corner.
  GdkWindow* native = gtk_widget_get_window(window_.get());
  if (!native) return {x, y};
  gdk_window_get_device_position_double(native, pointer, &x, &y, nullptr);
  // GDK measures from the surface's corner, which includes the shadow. If the frame starts at (26,
  // 23) inside the surface, surface is (-26, -23), and a pointer at (126, 73) comes out as (100,
  // 50).
  const LogicalPosition surface = windowGeometry(gtkWindow()).surface;
  return {surface.x + x, surface.y + y};
}

// The limits as they were asked for, for the content area; the decorations that
// applySizeConstraints() adds are not in them.
SizeConstraints GtkShellWindow::sizeConstraints() {
  assertUiThread();
  return controls().constraints;
}

}  // namespace vorn::shell::gtk
