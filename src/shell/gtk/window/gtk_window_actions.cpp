// What pages may do to a window: actions, drags and the properties they
// switch on and off.

#include <gtk/gtk.h>

#include "shell/gtk/gdk_support.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/window/gtk_window.h"
#include "shell/gtk/window/window_controls.h"
#include "shell/gtk/window/window_geometry.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {

// The record and its two handlers come into being with the first operation that needs them, and
// later calls return the same record. Code that must not create it, such as applyFunctions(),
// tests controls_ directly.
GtkShellWindow::Controls& GtkShellWindow::controls() {
  if (!controls_) {
    controls_ = std::make_unique<Controls>();
    // Window-manager functions can only be set on a realised window.
    connectSignal<&GtkShellWindow::onRealize>(window_.get(), "realize", this);
    // Connected to run after GTK's own handler, so the new allocation is already in place when
    // ours runs.
    connectSignalAfter<&GtkShellWindow::onAllocatedForLimits>(window_.get(), "size-allocate", this);
  }
  return *controls_;
}

void GtkShellWindow::onRealize(GtkWidget*) {
  // Function hints belong to the native window, so toggles changed before it existed take effect
  // here.
  applyFunctions();
}

void GtkShellWindow::perform(WindowAction action) {
  assertUiThread();
  GtkWindow* window = gtkWindow();
  switch (action) {
    case WindowAction::Center: {
      GdkWindow* native = gtk_widget_get_window(window_.get());
      GdkDisplay* display = gtk_widget_get_display(window_.get());
      // An unrealised window is on no monitor yet, so the primary one stands in; if the display
      // names none, the window stays where it is.
      GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native)
                                   : gdk_display_get_primary_monitor(display);
      if (!monitor) return;
      GdkRectangle area;
      gdk_monitor_get_workarea(monitor, &area);
      const LogicalRect frame = outerBounds();
      // The work area leaves out panels and may not start at zero: with an area of 1920 by 1040 at
      // (0, 40), an 800 by 600 frame goes to (560, 260).
      gtk_window_move(window, area.x + (area.width - pixels(frame.size.width)) / 2,
                      area.y + (area.height - pixels(frame.size.height)) / 2);
      return;
    }
    case WindowAction::Maximize:
      gtk_window_maximize(window);
      return;
    case WindowAction::Unmaximize:
      gtk_window_unmaximize(window);
      return;
    case WindowAction::Minimize:
      gtk_window_iconify(window);
      return;
    case WindowAction::Unminimize:
      gtk_window_deiconify(window);
      return;
    case WindowAction::Show:
      gtk_widget_show(window_.get());
      return;
    case WindowAction::Hide:
      gtk_widget_hide(window_.get());
      return;
    case WindowAction::Focus:
      // Also shows a hidden window and restores a minimised one.
      gtk_window_present(window);
      return;
    case WindowAction::StartDragging: {
      GdkWindow* native = gtk_widget_get_window(window_.get());
      GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_.get()));
      if (!native || !pointer) return;
      int x = 0, y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      // The window manager takes over the move from here and needs the held button and the pointer
      // in root coordinates, which is what the device query returns. Outside the handling of an
      // event the time is GDK_CURRENT_TIME.
      gtk_window_begin_move_drag(window, buttonDown(native, pointer), x, y,
                                 gtk_get_current_event_time());
      return;
    }
  }
}

void GtkShellWindow::startResizeDragging(ResizeEdge edge) {
  assertUiThread();
  GdkWindow* native = gtk_widget_get_window(window_.get());
  GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_.get()));
  // Without a native window or a pointer there is nothing for the window manager to drag.
  if (!native || !pointer) return;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_resize_drag(gtkWindow(), gdkEdge(edge), buttonDown(native, pointer), x, y,
                               gtk_get_current_event_time());
}

// Rebuilds the whole set of functions from the current state each time, so switching one off does
// not bring back another. Does nothing until the window is realised and has a Controls record;
// onRealize() calls it again.
void GtkShellWindow::applyFunctions() {
  GdkWindow* native = gtk_widget_get_window(window_.get());
  if (!native || !controls_) return;
  // GDK_FUNC_ALL together with other bits means "all but these".
  int removed = 0;
  // With only maximizing off, the result is GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE, which allows
  // everything except maximizing.
  if (!controls_->maximizable) removed |= GDK_FUNC_MAXIMIZE;
  if (!controls_->minimizable) removed |= GDK_FUNC_MINIMIZE;
  // Closability is read back from GTK and not kept in Controls, so the deletable flag must be set
  // before this runs.
  if (!gtk_window_get_deletable(gtkWindow())) removed |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(
      native, static_cast<GdkWMFunction>(removed ? GDK_FUNC_ALL | removed : GDK_FUNC_ALL));
}

void GtkShellWindow::applyCursor() {
  GdkWindow* native = gtk_widget_get_window(window_.get());
  if (!native) return;
  GdkDisplay* display = gtk_widget_get_display(window_.get());
  // A name the cursor theme lacks yields a null cursor, which GDK takes as "use the parent
  // window's cursor".
  auto cursor = adopt(controls().cursorVisible
                          ? gdk_cursor_new_from_name(display, cursorName(controls().cursor))
                          : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR));
  gdk_window_set_cursor(native, cursor.get());
  // The engine sets the cursor of its own windows as the page asks; give
  // them the same one until the page changes it.
  for (auto& view : views_) {
    // A view that is not realised has no native window and is skipped.
    if (GdkWindow* child = gtk_widget_get_window(view->widget())) {
      gdk_window_set_cursor(child, cursor.get());
    }
  }
}

void GtkShellWindow::setToggle(WindowToggle toggle, bool on) {
  assertUiThread();
  GtkWindow* window = gtkWindow();
  // Fetched for every toggle, so even one that stores nothing creates the record and connects its
  // handlers.
  Controls& c = controls();
  switch (toggle) {
    case WindowToggle::Resizable:
      if (!on) {
        // GTK shrinks a fixed-size window to its content's request: keep the
        // size it has.
        int width = 0, height = 0;
        gtk_window_get_size(window, &width, &height);
        const GtkRequisition extra = decorationSize(window);
        // The window size leaves out decorations that GTK draws itself, but the request on the
        // top-level includes them. If those take 0 by 40, an 800 by 600 window must request 800 by
        // 640. The request is set before resizing is turned off, so the window has no moment in
        // which to shrink.
        gtk_widget_set_size_request(window_.get(), width + extra.width, height + extra.height);
      } else {
        // Minus one drops the explicit request, so the user can make the window smaller again.
        gtk_widget_set_size_request(window_.get(), -1, -1);
      }
      gtk_window_set_resizable(window, on);
      return;
    case WindowToggle::Maximizable:
      c.maximizable = on;
      applyFunctions();
      return;
    case WindowToggle::Minimizable:
      c.minimizable = on;
      applyFunctions();
      return;
    case WindowToggle::Closable:
      gtk_window_set_deletable(window, on);
      applyFunctions();
      return;
    case WindowToggle::Decorations:
      gtk_window_set_decorated(window, on);
      return;
    case WindowToggle::Shadow:
      c.shadow = on;
      return;
    case WindowToggle::AlwaysOnTop:
      c.alwaysOnTop = on;
      gtk_window_set_keep_above(window, on);
      return;
    case WindowToggle::AlwaysOnBottom:
      gtk_window_set_keep_below(window, on);
      return;
    case WindowToggle::ContentProtected:
      c.contentProtected = on;
      return;
    // GTK has a single fullscreen mode, so both toggles drive it.
    case WindowToggle::Fullscreen:
    case WindowToggle::SimpleFullscreen:
      on ? gtk_window_fullscreen(window) : gtk_window_unfullscreen(window);
      return;
    case WindowToggle::Focusable:
      gtk_window_set_accept_focus(window, on);
      return;
    case WindowToggle::SkipTaskbar:
      gtk_window_set_skip_taskbar_hint(window, on);
      return;
    case WindowToggle::CursorGrab: {
      GdkWindow* native = gtk_widget_get_window(window_.get());
      GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_.get()));
      if (!native || !seat) return;
      // The flag makes repeated calls harmless and ensures that only a grab taken here is
      // released. A refused grab leaves it false, so the next call tries again. Only pointing
      // devices are grabbed; the keyboard stays free.
      if (on && !c.grabbed) {
        c.grabbed = gdk_seat_grab(seat, native, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr,
                                  nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS;
      } else if (!on && c.grabbed) {
        gdk_seat_ungrab(seat);
        c.grabbed = false;
      }
      return;
    }
    case WindowToggle::CursorVisible:
      c.cursorVisible = on;
      applyCursor();
      return;
    case WindowToggle::IgnoreCursorEvents: {
      GdkWindow* native = gtk_widget_get_window(window_.get());
      if (!native) return;
      if (on) {
        // An empty input region lets clicks fall through to whatever lies beneath, while the
        // window stays visible. The null region below makes the whole window take input again.
        GlibOwned<cairo_region_t, cairo_region_destroy> none(cairo_region_create());
        gdk_window_input_shape_combine_region(native, none.get(), 0, 0);
      } else {
        gdk_window_input_shape_combine_region(native, nullptr, 0, 0);
      }
      return;
    }
    case WindowToggle::VisibleOnAllWorkspaces:
      on ? gtk_window_stick(window) : gtk_window_unstick(window);
      return;
    case WindowToggle::Enabled:
      // Insensitivity spreads to the child widgets, so the hosted web views stop taking input too.
      gtk_widget_set_sensitive(window_.get(), on);
      return;
  }
}

}  // namespace vorn::shell::gtk
