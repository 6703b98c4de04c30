#include "shell/gtk/window/window_geometry.h"

#include <gdk/gdkwayland.h>

#include "shell/gtk/gdk_support.h"

namespace vorn::shell::gtk {
namespace {

void addTitleBar(GtkWidget* child, gpointer frame) {
  if (!gtk_widget_get_mapped(child) ||
      !gtk_style_context_has_class(gtk_widget_get_style_context(child), GTK_STYLE_CLASS_TITLEBAR))
    return;
  GtkAllocation area;
  gtk_widget_get_allocation(child, &area);
  gdk_rectangle_union(static_cast<GdkRectangle*>(frame), &area, static_cast<GdkRectangle*>(frame));
}

LogicalRect offset(const GdkRectangle& r, int x, int y) {
  return LogicalRect{{double(r.x + x), double(r.y + y)}, {double(r.width), double(r.height)}};
}

// The content area in the coordinates of the window's own surface.
GdkRectangle contentArea(GtkWindow* window, GdkWindow* native) {
  GdkRectangle content{0, 0, gdk_window_get_width(native), gdk_window_get_height(native)};
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
  if (child && gtk_widget_get_visible(child) && gtk_widget_get_allocated_width(child) > 1) {
    gtk_widget_get_allocation(child, &content);
  }
  return content;
}

}  // namespace

bool knowsGlobalPositions(GtkWidget* widget) {
  return !GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(widget));
}

WindowGeometry windowGeometry(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  GdkWindow* native = gtk_widget_get_window(widget);
  if (!native) {
    // Not shown yet: what it was asked to be.
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_get_size(window, &width, &height);
    const LogicalRect asked{{double(x), double(y)}, {double(width), double(height)}};
    return {asked, asked, asked.position};
  }
  const GdkRectangle content = contentArea(window, native);
  GdkRectangle frame = content;
  // GTK's own title bar is an internal child: only forall reaches it. It may
  // stay mapped a moment after decorations are switched off.
  if (gtk_window_get_decorated(window))
    gtk_container_forall(GTK_CONTAINER(window), addTitleBar, &frame);

  if (!knowsGlobalPositions(widget)) {
    // The frame's corner is the only origin there is.
    return {offset(content, -frame.x, -frame.y),
            offset(frame, -frame.x, -frame.y),
            {double(-frame.x), double(-frame.y)}};
  }
  int x = 0, y = 0;
  gdk_window_get_origin(native, &x, &y);
  const bool clientDecorated = frame.x || frame.y || frame.width != gdk_window_get_width(native) ||
                               frame.height != gdk_window_get_height(native);
  const LogicalPosition surface{double(x), double(y)};
  if (clientDecorated) return {offset(content, x, y), offset(frame, x, y), surface};
  // Server-side frames lie around the surface: the window manager knows them.
  GdkRectangle extents;
  gdk_window_get_frame_extents(native, &extents);
  return {offset(content, x, y), rectOf(extents), surface};
}

GtkRequisition decorationSize(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (!native) return {0, 0};
  const GdkRectangle content = contentArea(window, native);
  return {gdk_window_get_width(native) - content.width,
          gdk_window_get_height(native) - content.height};
}

}  // namespace vorn::shell::gtk
