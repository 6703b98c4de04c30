// What pages may ask of a window, done with GTK and GDK. Where X11 has no
// counterpart (effects, shadows, content protection, title-bar styles, badge
// labels) the request is remembered and nothing else happens; the README's
// platform notes list these.

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "shell/gtk/dark_preference.h"
#include "shell/gtk/gtk_window.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/rgba_pixbuf.h"

namespace vorn::shell::gtk {

// Holds what was asked of the window where GTK or GDK cannot be asked later. It is made on first
// use by controls() and lives in a shared pointer, whose weak copies also tell posted tasks
// whether the window still exists. The window must therefore stay its only lasting owner.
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
  // An owned reference to the style provider now in force, null while no colour is set;
  // setBackgroundColor swaps it and the destructor drops the last one.
  GtkCssProvider* background = nullptr;

  ~Controls() {
    if (background) g_object_unref(background);
  }
};

namespace {

constexpr const char* kWindowKey = "vorn-shell-window";

int pixels(double logical) {
  return static_cast<int>(std::lround(logical));
}

LogicalRect rectOf(const GdkRectangle& r) {
  return LogicalRect{{double(r.x), double(r.y)}, {double(r.width), double(r.height)}};
}

// GDK reports both rectangles in logical pixels, so they are passed on unscaled. A monitor without
// a model name leaves info.name as it was constructed.
MonitorInfo monitorInfo(GdkMonitor* monitor) {
  GdkRectangle geometry;
  GdkRectangle workArea;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workArea);
  const char* model = gdk_monitor_get_model(monitor);
  MonitorInfo info;
  if (model) info.name = model;
  info.bounds = rectOf(geometry);
  info.workArea = rectOf(workArea);
  info.scaleFactor = gdk_monitor_get_scale_factor(monitor);
  return info;
}

GdkDevice* pointerOf(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// The mouse button that is down now, for drags that follow it; 1 when none
// is (the platform then ends the drag at once).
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
  // The lowest pressed button wins: with buttons 1 and 3 down the result is 1.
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
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new edge lacks its case.
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The pointer names of the desktop's cursor themes, in CursorIcon order.
constexpr std::array<const char*, 35> kCursorNames{
    "default",       "crosshair",   "pointer",     "default",     "move",         "text",
    "wait",          "help",        "progress",    "not-allowed", "context-menu", "cell",
    "vertical-text", "alias",       "copy",        "no-drop",     "grab",         "grabbing",
    "all-scroll",    "zoom-in",     "zoom-out",    "e-resize",    "n-resize",     "ne-resize",
    "nw-resize",     "s-resize",    "se-resize",   "sw-resize",   "w-resize",     "ew-resize",
    "ns-resize",     "nesw-resize", "nwse-resize", "col-resize",  "row-resize",
};

// Dark counts if the application preference is set or the theme's name says so by its ending, as
// Adwaita-dark or Adwaita:dark do. Without settings the answer is light.
bool systemPrefersDark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean dark = FALSE;
  gchar* themeName = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &themeName,
               nullptr);
  const std::string name = themeName ? themeName : "";
  g_free(themeName);
  return dark || name.ends_with("-dark") || name.ends_with(":dark");
}

// Badge number and progress go to docks and task bars over the session bus
// ("com.canonical.Unity.LauncherEntry"), the one desktop-wide channel for
// them on Linux. Without a session bus nobody could show them.
struct LauncherEntry {
  std::optional<std::int64_t> count;
  std::optional<double> progress;  // 0..1
  bool urgent = false;

  // The whole process shares one entry, so a count or progress set through one window replaces
  // what another window set.
  static LauncherEntry& instance() {
    static LauncherEntry entry;
    return entry;
  }

  // Sends the complete state each time, with a visible flag beside count and progress. A count of
  // 3 without progress goes out as count 3, visible, and progress 0, not visible, which tells a
  // dock to hide the bar.
  void publish() const {
    GDBusConnection* bus = sessionBus();
    if (!bus) return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count.value_or(0)));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(bool(count)));
    g_variant_builder_add(&properties, "{sv}", "progress",
                          g_variant_new_double(progress.value_or(0)));
    g_variant_builder_add(&properties, "{sv}", "progress-visible",
                          g_variant_new_boolean(bool(progress)));
    g_variant_builder_add(&properties, "{sv}", "urgent", g_variant_new_boolean(urgent));
    const std::string app =
        std::string("application://") + (g_get_prgname() ? g_get_prgname() : "") + ".desktop";
    // No destination means every listener on the bus gets the signal. g_variant_new takes over the
    // builder's contents, so properties needs no clearing.
    g_dbus_connection_emit_signal(bus, nullptr, "/app/vorn/desktop/launcher",
                                  "com.canonical.Unity.LauncherEntry", "Update",
                                  g_variant_new("(sa{sv})", app.c_str(), &properties), nullptr);
  }

 private:
  // Only an address that is already there: GLib would otherwise try to
  // launch a bus of its own.
  static GDBusConnection* sessionBus() {
    // Runs once per process and keeps its result, null included: a bus address that appears later
    // is not picked up. The connection is made synchronously, so the first publish() waits for it.
    static GDBusConnection* bus = []() -> GDBusConnection* {
      const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      if (!address || !*address) return nullptr;
      return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    }();
    return bus;
  }
};

}  // namespace

// Finds only windows whose layer() has run, since that is where the key is set; host() does so for
// each view it takes in.
GtkShellWindow* GtkShellWindow::from(GtkWidget* toplevel) {
  if (!toplevel) return nullptr;
  return static_cast<GtkShellWindow*>(g_object_get_data(G_OBJECT(toplevel), kWindowKey));
}

// A GTK window holds a single child, so this overlay takes that place: one web view can fill it as
// its child and the others lie on top at set positions. It is created on the first call; code that
// uses layer_ directly relies on a hosted view having made that call.
GtkWidget* GtkShellWindow::layer() {
  if (!layer_) {
    layer_ = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(window_), layer_);
    gtk_widget_show(layer_);
    g_object_set_data(G_OBJECT(window_), kWindowKey, this);
    // Placed web views with auto-resize follow the window's size.
    g_signal_connect(layer_, "size-allocate", G_CALLBACK(onLayerAllocated), this);
  }
  return layer_;
}

void GtkShellWindow::onLayerAllocated(GtkWidget*, GdkRectangle* area, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  // The new size is stored before the comparison, so each change is reported once, with its own
  // starting size: going from 800 to 900 to 1000 wide posts 800 to 900 and 900 to 1000, even if
  // both come before the loop runs the tasks.
  const int oldWidth = window->lastLayerWidth_;
  const int oldHeight = window->lastLayerHeight_;
  window->lastLayerWidth_ = area->width;
  window->lastLayerHeight_ = area->height;
  if (oldWidth == area->width && oldHeight == area->height) return;
  // Sizes asked for during an allocation wait for the next one: place the
  // web views once this one is over.
  window->controls();
  // The controls() call above makes sure controls_ exists: a weak pointer to nothing would count
  // as expired, and the resize would be lost.
  postToMainContext([window, alive = std::weak_ptr<Controls>(window->controls_), oldWidth,
                     oldHeight, width = area->width, height = area->height] {
    if (alive.expired()) return;
    for (auto& view : window->views_) {
      view->followWindowResize(oldWidth, oldHeight, width, height);
    }
  });
}

// Creates the record on first use and connects the realize handler with it, so that is done once
// per window. The handler brings in flags set before the native window existed; for a window
// already realised, setToggle calls applyFunctions itself.
GtkShellWindow::Controls& GtkShellWindow::controls() {
  if (!controls_) {
    controls_ = std::make_shared<Controls>();
    // Window-manager functions can only be set on a realised window.
    g_signal_connect(window_, "realize", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       static_cast<GtkShellWindow*>(self)->applyFunctions();
                     }),
                     this);
  }
  return *controls_;
}

double GtkShellWindow::scaleFactor() {
  return gtk_widget_get_scale_factor(window_);
}

// Before the window is realised there is no GDK window to ask, so GTK's own idea of position and
// size stands in. Afterwards the origin is that of the native window in desktop coordinates,
// without the window manager's frame.
LogicalRect GtkShellWindow::innerBounds() {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native) {
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(gtkWindow(), &x, &y);
    gtk_window_get_size(gtkWindow(), &width, &height);
    return LogicalRect{{double(x), double(y)}, {double(width), double(height)}};
  }
  int x = 0, y = 0;
  gdk_window_get_origin(native, &x, &y);
  return LogicalRect{{double(x), double(y)},
                     {double(gdk_window_get_width(native)), double(gdk_window_get_height(native))}};
}

LogicalRect GtkShellWindow::outerBounds() {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native) return innerBounds();
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  return rectOf(frame);
}

bool GtkShellWindow::state(WindowState which) {
  GdkWindow* native = gtk_widget_get_window(window_);
  // A window not yet realised has no state flags, so it counts as neither full-screen nor
  // minimised. Cases that read controls() answer with the last request, not with what the window
  // manager did.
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
      return gtk_widget_get_visible(window_);
    case WindowState::Enabled:
      return gtk_widget_get_sensitive(window_);
    case WindowState::AlwaysOnTop:
      return controls().alwaysOnTop;
  }
  return false;
}

std::string GtkShellWindow::title() {
  const char* text = gtk_window_get_title(gtkWindow());
  return text ? text : "";
}

// A theme requested for this window wins; without one the GTK settings decide.
Theme GtkShellWindow::theme() {
  if (controls().theme) return *controls().theme;
  return systemPrefersDark() ? Theme::Dark : Theme::Light;
}

std::optional<MonitorInfo> GtkShellWindow::currentMonitor() {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* native = gtk_widget_get_window(window_);
  GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native) : nullptr;
  if (!monitor) return std::nullopt;
  return monitorInfo(monitor);
}

std::optional<MonitorInfo> GtkShellWindow::primaryMonitor() {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(gtk_widget_get_display(window_));
  if (!monitor) return std::nullopt;
  return monitorInfo(monitor);
}

std::vector<MonitorInfo> GtkShellWindow::availableMonitors() {
  GdkDisplay* display = gtk_widget_get_display(window_);
  std::vector<MonitorInfo> monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) {
      monitors.push_back(monitorInfo(monitor));
    }
  }
  return monitors;
}

// Desktop coordinates, not relative to the window; 0,0 when there is no pointer.
LogicalPosition GtkShellWindow::cursorPosition() {
  GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_));
  double x = 0, y = 0;
  if (pointer) gdk_device_get_position_double(pointer, nullptr, &x, &y);
  return {x, y};
}

void GtkShellWindow::perform(WindowAction action) {
  GtkWindow* window = gtkWindow();
  switch (action) {
    case WindowAction::Center: {
      GdkWindow* native = gtk_widget_get_window(window_);
      GdkDisplay* display = gtk_widget_get_display(window_);
      GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native)
                                   : gdk_display_get_primary_monitor(display);
      if (!monitor) return;
      GdkRectangle area;
      gdk_monitor_get_workarea(monitor, &area);
      const LogicalRect frame = outerBounds();
      // Centred in the work area, which leaves out panels, and with the frame included: an 800x600
      // frame in a 1920x1050 area starting at 0,30 goes to 560,255.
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
      gtk_widget_show(window_);
      return;
    case WindowAction::Hide:
      gtk_widget_hide(window_);
      return;
    case WindowAction::Focus:
      gtk_window_present(window);
      return;
    case WindowAction::StartDragging: {
      GdkWindow* native = gtk_widget_get_window(window_);
      GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_));
      if (!native || !pointer) return;
      int x = 0, y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      // The window manager takes over the drag from here. It needs the button that is held, the
      // pointer in desktop coordinates and the time of the event that began it.
      gtk_window_begin_move_drag(window, buttonDown(native, pointer), x, y,
                                 gtk_get_current_event_time());
      return;
    }
  }
}

void GtkShellWindow::startResizeDragging(ResizeEdge edge) {
  GdkWindow* native = gtk_widget_get_window(window_);
  GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_));
  if (!native || !pointer) return;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_resize_drag(gtkWindow(), gdkEdge(edge), buttonDown(native, pointer), x, y,
                               gtk_get_current_event_time());
}

// Called after each change of a flag and again on realize. It returns early while there is no
// native window, since the flags wait in controls_ and in GTK's deletable property until then.
void GtkShellWindow::applyFunctions() {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native || !controls_) return;
  // GDK_FUNC_ALL together with other bits means "all but these".
  int removed = 0;
  if (!controls_->maximizable) removed |= GDK_FUNC_MAXIMIZE;
  if (!controls_->minimizable) removed |= GDK_FUNC_MINIMIZE;
  if (!gtk_window_get_deletable(gtkWindow())) removed |= GDK_FUNC_CLOSE;
  // With only minimising turned off this sends GDK_FUNC_ALL | GDK_FUNC_MINIMIZE, which leaves
  // everything but minimising. GDK_FUNC_ALL alone allows everything.
  gdk_window_set_functions(
      native, static_cast<GdkWMFunction>(removed ? GDK_FUNC_ALL | removed : GDK_FUNC_ALL));
}

void GtkShellWindow::applyCursor() {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  // CursorIcon is used as an index, so its values must run from zero in the order of kCursorNames
  // and stay below 35. A name the theme lacks gives null, with which GDK falls back to the parent
  // window's cursor.
  GdkCursor* cursor = controls().cursorVisible
                          ? gdk_cursor_new_from_name(
                                display, kCursorNames[static_cast<std::size_t>(controls().cursor)])
                          : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
  gdk_window_set_cursor(native, cursor);
  // The engine sets the cursor of its own windows as the page asks; give
  // them the same one until the page changes it.
  for (auto& view : views_) {
    if (GdkWindow* child = gtk_widget_get_window(view->widget()))
      gdk_window_set_cursor(child, cursor);
  }
  if (cursor) g_object_unref(cursor);
}

void GtkShellWindow::setToggle(WindowToggle toggle, bool on) {
  GtkWindow* window = gtkWindow();
  Controls& c = controls();
  switch (toggle) {
    case WindowToggle::Resizable:
      if (!on) {
        // GTK shrinks a fixed-size window to its content's request: keep the
        // size it has.
        int width = 0, height = 0;
        gtk_window_get_size(window, &width, &height);
        gtk_widget_set_size_request(window_, width, height);
      } else {
        // Minus one removes the request; left in place, the pinned size would be the smallest the
        // user could shrink the window to.
        gtk_widget_set_size_request(window_, -1, -1);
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
      // applyFunctions reads the deletable property back from GTK, so it has to run after the line
      // above.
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
      GdkWindow* native = gtk_widget_get_window(window_);
      GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
      if (!native || !seat) return;
      // grabbed is true only after a grab that succeeded. A failed one can thus be tried again, a
      // repeated request does nothing, and switching off without a grab leaves the seat alone.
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
      GdkWindow* native = gtk_widget_get_window(window_);
      if (!native) return;
      if (on) {
        // An empty input region means no point of the window takes the pointer, so clicks go to
        // what lies beneath. The null region below removes the shape, and the whole window takes
        // input again.
        cairo_region_t* none = cairo_region_create();
        gdk_window_input_shape_combine_region(native, none, 0, 0);
        cairo_region_destroy(none);
      } else {
        gdk_window_input_shape_combine_region(native, nullptr, 0, 0);
      }
      return;
    }
    case WindowToggle::VisibleOnAllWorkspaces:
      on ? gtk_window_stick(window) : gtk_window_unstick(window);
      return;
    case WindowToggle::Enabled:
      gtk_widget_set_sensitive(window_, on);
      return;
  }
}

void GtkShellWindow::setTitle(const std::string& title) {
  gtk_window_set_title(gtkWindow(), title.c_str());
}

void GtkShellWindow::setInnerSize(LogicalSize size) {
  // gtk_window_resize needs sizes above zero: 0.3 rounds to 0 and is raised to 1.
  const int width = std::max(1, pixels(size.width));
  const int height = std::max(1, pixels(size.height));
  // A fixed-size window follows its size request, so the request has to change along with the
  // size.
  if (!gtk_window_get_resizable(gtkWindow())) gtk_widget_set_size_request(window_, width, height);
  gtk_window_resize(gtkWindow(), width, height);
}

SizeConstraints GtkShellWindow::sizeConstraints() {
  return controls().constraints;
}

void GtkShellWindow::setSizeConstraints(const SizeConstraints& limits) {
  controls().constraints = limits;
  GdkGeometry geometry{};
  int mask = 0;
  // A GDK hint covers width and height together, so the side not given gets a neutral value: a
  // minimum width of 400 alone becomes 400x0, a maximum width of 1200 alone 1200x32767. With no
  // limits the mask stays 0, which clears earlier hints.
  if (limits.minWidth || limits.minHeight) {
    geometry.min_width = pixels(limits.minWidth.value_or(0));
    geometry.min_height = pixels(limits.minHeight.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (limits.maxWidth || limits.maxHeight) {
    geometry.max_width = limits.maxWidth ? pixels(*limits.maxWidth) : G_MAXINT16;
    geometry.max_height = limits.maxHeight ? pixels(*limits.maxHeight) : G_MAXINT16;
    mask |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(gtkWindow(), nullptr, &geometry, static_cast<GdkWindowHints>(mask));
}

void GtkShellWindow::setPosition(LogicalPosition position) {
  gtk_window_move(gtkWindow(), pixels(position.x), pixels(position.y));
}

void GtkShellWindow::setCursorPosition(LogicalPosition position) {
  GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_));
  if (!pointer) return;
  // The position is inside the window's content area.
  const LogicalRect inner = innerBounds();
  // Warping takes desktop coordinates, so content at 100,80 and a position of 10,5 send the
  // pointer to 110,85.
  gdk_device_warp(pointer, gtk_widget_get_screen(window_), pixels(inner.position.x + position.x),
                  pixels(inner.position.y + position.y));
}

void GtkShellWindow::setIcon(const RgbaImage& icon) {
  if (GdkPixbuf* pixbuf = pixbufFromRgba(icon)) {
    gtk_window_set_icon(gtkWindow(), pixbuf);
    g_object_unref(pixbuf);
  }
}

void GtkShellWindow::setEffects(const std::optional<WindowEffects>& effects) {
  controls().effects = effects;
}

void GtkShellWindow::setProgressBar(const ProgressBarState& progress) {
  LauncherEntry& entry = LauncherEntry::instance();
  // A missing status counts as Normal. None hides the bar; otherwise a given value is capped at
  // 100 and scaled, so 42 becomes 0.42 and 150 becomes 1. Without a value the last progress stays,
  // or 0 if there was none, so the bar still shows.
  const ProgressStatus status = progress.status.value_or(ProgressStatus::Normal);
  if (status == ProgressStatus::None) {
    entry.progress.reset();
  } else if (progress.progress) {
    entry.progress = std::min<std::uint64_t>(*progress.progress, 100) / 100.0;
  } else if (!entry.progress) {
    entry.progress = 0.0;
  }
  entry.urgent = status == ProgressStatus::Error;
  entry.publish();
}

void GtkShellWindow::setCursorIcon(CursorIcon icon) {
  controls().cursor = icon;
  applyCursor();
}

void GtkShellWindow::setTheme(std::optional<Theme> theme) {
  controls().theme = theme;
  // GTK 3 has no dark variant per window: the preference is the
  // application's.
  applyDarkPreference(theme);
}

void GtkShellWindow::setTitleBarStyle(TitleBarStyle style) {
  controls().titleBarStyle = style;
}

void GtkShellWindow::setBackgroundColor(std::optional<Color> color) {
  Controls& c = controls();
  GtkStyleContext* style = gtk_widget_get_style_context(window_);
  // The old provider is taken off before it is released, and before a new one is added, so at most
  // one is in force. Without a colour the theme's own background returns.
  if (c.background) {
    gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(c.background));
    g_object_unref(c.background);
    c.background = nullptr;
  }
  if (!color) return;
  const std::string css = "window { background-color: rgba(" + std::to_string(color->red) + "," +
                          std::to_string(color->green) + "," + std::to_string(color->blue) + "," +
                          std::to_string(color->alpha / 255.0) + "); }";
  c.background = gtk_css_provider_new();
  gtk_css_provider_load_from_data(c.background, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(c.background),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkShellWindow::setBadgeCount(std::optional<std::int64_t> count) {
  LauncherEntry& entry = LauncherEntry::instance();
  // An empty count hides the badge; a count of 0 is still sent as visible.
  entry.count = count;
  entry.publish();
}

void GtkShellWindow::setBadgeLabel(std::optional<std::string> label) {
  controls().badgeLabel = std::move(label);
}

void GtkShellWindow::requestUserAttention(std::optional<UserAttention> attention) {
  gtk_window_set_urgency_hint(gtkWindow(), attention.has_value());
}

void GtkShellWindow::setParent(Window* parent) {
  // The cast is unchecked: parent must be null or a window of this backend. Null ends the link to
  // the former parent.
  auto* gtkParent = static_cast<GtkShellWindow*>(parent);
  gtk_window_set_transient_for(gtkWindow(), gtkParent ? gtkParent->gtkWindow() : nullptr);
}

std::expected<void, std::string> GtkShellWindow::reparent(WebView& webview, Window& target) {
  auto it = std::ranges::find_if(views_, [&](auto& v) { return v.get() == &webview; });
  if (it == views_.end()) return std::unexpected(std::string("webview not found"));
  GtkShellWebView& view = **it;
  // Only placed views can move; one that fills its window is refused before anything is changed.
  if (view.fillsWindow()) {
    return std::unexpected(std::string("cannot reparent when using a WebviewWindow"));
  }
  auto& to = static_cast<GtkShellWindow&>(target);
  const LogicalRect bounds = view.bounds();
  GtkWidget* widget = view.widget();
  g_object_ref(widget);
  gtk_container_remove(GTK_CONTAINER(layer_), widget);
  // Ownership is taken out of the list before the erase, which would otherwise delete the view.
  std::unique_ptr<GtkShellWebView> moved = std::move(*it);
  views_.erase(it);
  moved->setWindowLabel(to.label());
  to.place(*moved, bounds);
  g_object_unref(widget);
  to.views_.push_back(std::move(moved));
  return {};
}

void GtkShellWindow::place(GtkShellWebView& view, LogicalRect bounds) {
  GtkWidget* widget = view.widget();
  GtkWidget* overlay = layer();
  if (gtk_widget_get_parent(widget) != overlay) {
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), widget);
  }
  // Start alignment turns margins into a position and the size request into the size: 600x550 at
  // 200,50 gives margins of 200 and 50. Positions below zero are held at 0, as margins cannot be
  // negative, and sizes at 1.
  gtk_widget_set_halign(widget, GTK_ALIGN_START);
  gtk_widget_set_valign(widget, GTK_ALIGN_START);
  gtk_widget_set_margin_start(widget, std::max(0, pixels(bounds.position.x)));
  gtk_widget_set_margin_top(widget, std::max(0, pixels(bounds.position.y)));
  gtk_widget_set_size_request(widget, std::max(1, pixels(bounds.size.width)),
                              std::max(1, pixels(bounds.size.height)));
  gtk_widget_show(widget);
}

void GtkShellWindow::closeWebView(GtkShellWebView& view) {
  // A view that fills its window takes the window with it; that path ends in onDestroy and its
  // destroyed hook, not in webviewClosed.
  if (view.fillsWindow()) {
    destroy();
    return;
  }
  auto it = std::ranges::find_if(views_, [&](auto& v) { return v.get() == &view; });
  if (it == views_.end()) return;
  const std::string label = view.label();
  gtk_container_remove(GTK_CONTAINER(layer_), view.widget());
  // The web view may still be on the call stack: free it from the loop.
  closed_.push_back(std::move(*it));
  views_.erase(it);
  controls();
  // Clears the whole list: if two views close before the loop runs, the first task frees both and
  // the second finds nothing. If the window goes first, its destructor frees closed_ and the
  // expired token stops the task.
  postToMainContext([alive = std::weak_ptr<Controls>(controls_), this] {
    if (!alive.expired()) closed_.clear();
  });
  if (hooks_.webviewClosed) hooks_.webviewClosed(label);
}

}  // namespace vorn::shell::gtk
