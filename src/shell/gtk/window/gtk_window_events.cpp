/*
 * Listens to the signals of one window and of the default GTK settings, and raises a shell event
 * when the state behind them has changed. The handlers ignore the signal's arguments: they read
 * the window or ask theme_ again, and a change filter decides. What passes goes through raise(),
 * which falls silent after stop().
 */
#include "shell/gtk/window/gtk_window_events.h"

#include <algorithm>

#include "shell/gtk/gdk_support.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/window/window_geometry.h"

namespace vorn::shell::gtk {
namespace {

// The desktop's theme preferences that the window's theme is read from.
constexpr const char* kThemeSettings[] = {
    "notify::gtk-application-prefer-dark-theme",
    "notify::gtk-theme-name",
};

}  // namespace

// The scale and theme read here are the baselines later changes are measured against. The theme
// callback already runs during construction, so it must be able to answer by then.
WindowEventSource::WindowEventSource(GtkWidget* window, std::string label, WindowEvents& events,
                                     std::function<Theme()> theme)
    : window_(window),
      label_(std::move(label)),
      events_(events),
      theme_(std::move(theme)),
      settings_(gtk_settings_get_default()),
      active_(false),
      scale_(gtk_widget_get_scale_factor(window)),
      shownTheme_(theme_()) {
  connectSignal<&WindowEventSource::onConfigure>(window_, "configure-event", this);
  // The content area has its new size only once the window has laid it out.
  connectSignalAfter<&WindowEventSource::onAllocated>(window_, "size-allocate", this);
  connectSignal<&WindowEventSource::onActiveChanged>(window_, "notify::is-active", this);
  connectSignal<&WindowEventSource::onScaleChanged>(window_, "notify::scale-factor", this);
  if (settings_) {
    for (const char* signal : kThemeSettings) {
      connectSignal<&WindowEventSource::onThemeSetting>(settings_, signal, this);
    }
  }
}

// The handlers hold a bare `this`, and the settings object outlives the window, so both must be
// disconnected. window_ must still be a valid object here.
WindowEventSource::~WindowEventSource() {
  g_signal_handlers_disconnect_by_data(window_, this);
  if (settings_) g_signal_handlers_disconnect_by_data(settings_, this);
}

int WindowEventSource::scale() const {
  return gtk_widget_get_scale_factor(window_);
}

PhysicalSize WindowEventSource::physical(int width, int height) const {
  const int factor = scale();
  // Clamped before the cast, as a negative size would wrap to a huge unsigned one. 800 by 600 at
  // scale 2 gives 1600 by 1200.
  return PhysicalSize{static_cast<std::uint32_t>(std::max(0, width) * factor),
                      static_cast<std::uint32_t>(std::max(0, height) * factor)};
}

void WindowEventSource::raise(ShellEvent event) {
  if (!stopped_) events_.raise(std::move(event));
}

gboolean WindowEventSource::onConfigure(GtkWidget*, GdkEventConfigure*) {
  reportPosition();
  // FALSE lets GTK go on to its own handling of the event.
  return FALSE;
}

void WindowEventSource::onAllocated(GtkWidget*, GdkRectangle*) {
  if (gtk_widget_get_window(window_)) reportSize(innerSize());
}

PhysicalSize WindowEventSource::innerSize() const {
  const LogicalSize inner = windowGeometry(GTK_WINDOW(window_)).inner.size;
  return physical(pixels(inner.width), pixels(inner.height));
}

void WindowEventSource::reportSize(PhysicalSize size) {
  if (size_.changed(size)) raise(Resized{label_, size});
}

void WindowEventSource::reportPosition() {
  if (!gtk_widget_get_window(window_)) return;
  const LogicalPosition outer = windowGeometry(GTK_WINDOW(window_)).outer.position;
  const int factor = scale();
  // Not clamped like a size: a monitor left of the main one has negative places.
  const PhysicalPosition place{pixels(outer.x) * factor, pixels(outer.y) * factor};
  if (position_.changed(place)) raise(Moved{label_, place});
}

void WindowEventSource::onActiveChanged(GObject*, GParamSpec*) {
  const bool active = gtk_window_is_active(GTK_WINDOW(window_));
  if (!active_.changed(active)) return;
  if (active) {
    raise(Focused{label_});
  } else {
    raise(Blurred{label_});
  }
}

void WindowEventSource::onScaleChanged(GObject*, GParamSpec*) {
  // The window check comes first, so a scale met before there is a native window is not recorded
  // as seen.
  if (!gtk_widget_get_window(window_) || !scale_.changed(scale())) return;
  const PhysicalSize size = innerSize();
  raise(ScaleChanged{label_, static_cast<double>(scale()), size});
  // The same logical size is another size in device pixels.
  reportSize(size);
}

void WindowEventSource::onThemeSetting(GObject*, GParamSpec*) {
  themeMayHaveChanged();
}

void WindowEventSource::themeMayHaveChanged() {
  // With a forced theme, a change of the desktop's gives the same answer and raises nothing.
  const Theme now = theme_();
  if (shownTheme_.changed(now)) raise(ThemeChanged{label_, now});
}

}  // namespace vorn::shell::gtk
