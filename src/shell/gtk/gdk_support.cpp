/*
 * Stateless conversions: monitor data and held buttons are read from GDK afresh at each call,
 * while resize edges and cursor icons are mapped from the shell's enums by a switch and a table.
 */
#include "shell/gtk/gdk_support.h"

#include <array>
#include <string>
#include <utility>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

MonitorInfo monitorInfo(GdkMonitor* monitor) {
  GdkRectangle geometry;
  GdkRectangle workArea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workArea);
  const char* model = gdk_monitor_get_model(monitor);
  MonitorInfo info;
  // The model can be null; the name then keeps its default.
  if (model) info.name = model;
  // GDK gives both rectangles in application pixels, so the scale is passed on beside them, not
  // applied: a monitor 3840 device pixels wide at scale 2 has bounds 1920 wide.
  info.bounds = rectOf(geometry);
  info.workArea = rectOf(workArea);
  info.scaleFactor = gdk_monitor_get_scale_factor(monitor);
  return info;
}

GdkDevice* pointerOf(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

int buttonDown(GdkWindow* window, GdkDevice* pointer) {
  GdkModifierType mask{};
  gdk_window_get_device_position(window, pointer, nullptr, nullptr, &mask);
  constexpr std::array<std::pair<GdkModifierType, int>, 5> buttons{{
      {GDK_BUTTON1_MASK, 1},
      {GDK_BUTTON2_MASK, 2},
      {GDK_BUTTON3_MASK, 3},
      {GDK_BUTTON4_MASK, 4},
      {GDK_BUTTON5_MASK, 5},
  }};
  // The lowest number wins when several are held: with buttons 1 and 3 down this returns 1.
  for (const auto& [bit, button] : buttons) {
    if (mask & bit) return button;
  }
  return 1;
}

GdkWindowEdge gdkEdge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::East:
      return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::North:
      return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::NorthEast:
      return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::NorthWest:
      return GDK_WINDOW_EDGE_NORTH_WEST;
    case ResizeEdge::South:
      return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::SouthEast:
      return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::SouthWest:
      return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::West:
      return GDK_WINDOW_EDGE_WEST;
  }
  // Reached only by a value outside the cases above; with no default there, a compiler can warn
  // about an enumerator that lacks a case.
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

const char* cursorName(CursorIcon icon) {
  // In CursorIcon order.
  static constexpr std::array<const char*, 35> kNames{
      "default",       "crosshair",   "pointer",     "default",     "move",         "text",
      "wait",          "help",        "progress",    "not-allowed", "context-menu", "cell",
      "vertical-text", "alias",       "copy",        "no-drop",     "grab",         "grabbing",
      "all-scroll",    "zoom-in",     "zoom-out",    "e-resize",    "n-resize",     "ne-resize",
      "nw-resize",     "s-resize",    "se-resize",   "sw-resize",   "w-resize",     "ew-resize",
      "ns-resize",     "nesw-resize", "nwse-resize", "col-resize",  "row-resize",
  };
  // The enum's value is the index, so it must stay below 35: 2 gives "pointer". A CursorIcon
  // inserted in the middle needs its name at the same position, or the later icons get their
  // neighbour's cursor.
  return kNames[static_cast<std::size_t>(icon)];
}

}  // namespace vorn::shell::gtk
