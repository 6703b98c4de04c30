#pragma once
// Where a window's content area and frame lie, the same on every display
// server: the content area is the window's child (menu bar included), the
// frame adds the title bar and never the shadow. Client-side decorations
// (always on Wayland) draw the title bar and shadow inside the window's own
// surface; server-side ones (X11) lie around it.

#include <gtk/gtk.h>

#include "shell/window_ops.h"

namespace vorn::shell::gtk {

struct WindowGeometry {
  LogicalRect inner;
  LogicalRect outer;
  // The corner of the window's own surface, shadow included; points inside
  // the surface are offsets from it.
  LogicalPosition surface;
};

WindowGeometry windowGeometry(GtkWindow* window);

// What client-side decorations add around the content area (title bar and
// shadow; nothing for server-side ones). GTK's size hints and requests are
// for the whole surface. Zero until the window is shown.
GtkRequisition decorationSize(GtkWindow* window);

// Wayland keeps the desktop's coordinates from its clients: a window knows
// neither where it is nor where the pointer is outside it, and cannot move
// itself or the pointer.
bool knowsGlobalPositions(GtkWidget* widget);

}  // namespace vorn::shell::gtk
