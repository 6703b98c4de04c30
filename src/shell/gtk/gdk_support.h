#pragma once
// Small conversions between GDK's answers and the shell's value types.

#include <gtk/gtk.h>

#include <cmath>

#include "shell/window_ops.h"

namespace vorn::shell::gtk {

// GTK sizes are in logical pixels; it wants them whole.
inline int pixels(double logical) {
  return static_cast<int>(std::lround(logical));
}

inline LogicalRect rectOf(const GdkRectangle& r) {
  return LogicalRect{{double(r.x), double(r.y)}, {double(r.width), double(r.height)}};
}

MonitorInfo monitorInfo(GdkMonitor* monitor);

// The pointer of the display's default seat, or nullptr.
GdkDevice* pointerOf(GdkDisplay* display);

// The mouse button that is down now, for drags that follow it; 1 when none
// is (the platform then ends the drag at once).
int buttonDown(GdkWindow* window, GdkDevice* pointer);

GdkWindowEdge gdkEdge(ResizeEdge edge);

// The pointer name of the desktop's cursor themes.
const char* cursorName(CursorIcon icon);

}  // namespace vorn::shell::gtk
