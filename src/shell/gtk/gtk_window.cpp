/*
 * Builds one top-level window from its spec, hosts web views in it and reports to the shell
 * through hooks_. A close request, from the window manager or from requestClose, only calls
 * closeRequested. The native window goes when destroy() is called, and GTK's destroy signal then
 * sets destroyed_ and calls the destroyed hook. The destructor disconnects the signals first, so
 * it ends the window without calling back.
 */
#include "shell/gtk/gtk_window.h"

#include <cmath>

#include "shell/gtk/rgba_pixbuf.h"

namespace vorn::shell::gtk {
namespace {

// Rounds to the nearest whole pixel, halves away from zero: 799.5 gives 800.
int pixels(double logical) {
  return static_cast<int>(std::lround(logical));
}

}  // namespace

GtkShellWindow::GtkShellWindow(const WindowSpec& spec, const std::optional<RgbaImage>& defaultIcon,
                               Hooks hooks)
    : spec_(spec), hooks_(std::move(hooks)) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Keep our own reference so the object outlives the widget's destruction
  // until the shell lets go of this record.
  g_object_ref(window_);
  applySpec(defaultIcon);
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
}

GtkShellWindow::~GtkShellWindow() {
  g_signal_handlers_disconnect_by_data(window_, this);
  if (!destroyed_) gtk_widget_destroy(window_);
  // The views hold their own widget references, so they can still be released after the window's
  // widgets have been destroyed.
  views_.clear();
  g_object_unref(window_);
}

void GtkShellWindow::applySpec(const std::optional<RgbaImage>& defaultIcon) {
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, spec_.title.c_str());
  const int width = pixels(spec_.innerSize.width);
  const int height = pixels(spec_.innerSize.height);
  // GTK sizes are in logical pixels already: the scale factor applies below.
  gtk_window_set_default_size(window, width, height);
  gtk_window_set_resizable(window, spec_.resizable);
  // GTK sizes a window that cannot be resized by its size request, not by the default size set
  // above.
  if (!spec_.resizable) gtk_widget_set_size_request(window_, width, height);
  gtk_window_set_decorated(window, spec_.decorations);
  if (spec_.position) {
    gtk_window_move(window, pixels(spec_.position->x), pixels(spec_.position->y));
  } else {
    // GTK centres the content area only; once mapped, the frame size is known
    // and the framed window is centred as a whole.
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    g_signal_connect(window_, "map-event", G_CALLBACK(onFirstMap), this);
  }
  gtk_window_set_accept_focus(window, TRUE);
  gtk_window_set_focus_on_map(window, spec_.focus);

  const auto& icon = spec_.icon ? spec_.icon : defaultIcon;
  if (icon) {
    if (GdkPixbuf* pixbuf = pixbufFromRgba(*icon)) {
      gtk_window_set_icon(window, pixbuf);
      g_object_unref(pixbuf);
    }
  }
}

void GtkShellWindow::host(std::unique_ptr<GtkShellWebView> view) {
  const WebViewSpec& spec = view->spec();
  GtkWidget* widget = view->widget();
  GtkWidget* content = layer();
  if (!spec.position && !spec.size && !gtk_bin_get_child(GTK_BIN(content))) {
    gtk_container_add(GTK_CONTAINER(content), widget);
    gtk_widget_show(widget);
  } else {
    const LogicalPosition at = spec.position.value_or(LogicalPosition{});
    // Without a size the view reaches to the window's right and bottom edges: placed at 200,50 in
    // an 800x600 window it gets 600x550.
    const LogicalSize size = spec.size.value_or(
        LogicalSize{spec_.innerSize.width - at.x, spec_.innerSize.height - at.y});
    place(*view, LogicalRect{at, size});
  }
  views_.push_back(std::move(view));
}

void GtkShellWindow::present() {
  if (!spec_.visible) return;
  if (spec_.focus) {
    gtk_window_present(GTK_WINDOW(window_));
  } else {
    gtk_widget_show(window_);
  }
}

std::vector<WebView*> GtkShellWindow::webviews() {
  std::vector<WebView*> out;
  out.reserve(views_.size());
  for (auto& view : views_) out.push_back(view.get());
  return out;
}

void GtkShellWindow::destroy() {
  if (!destroyed_) gtk_widget_destroy(window_);
}

gboolean GtkShellWindow::onFirstMap(GtkWidget* widget, GdkEvent*, gpointer self) {
  // Runs once, so hiding and showing the window later does not move it back to the centre.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(onFirstMap), self);
  GdkWindow* native = gtk_widget_get_window(widget);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(widget), native);
  if (!native || !monitor) return FALSE;
  GdkRectangle frame;
  GdkRectangle screen;
  gdk_window_get_frame_extents(native, &frame);
  gdk_monitor_get_geometry(monitor, &screen);
  // A 1920 wide monitor starting at x 1920 and an 800 wide frame give 1920 + 560 = 2480.
  gtk_window_move(GTK_WINDOW(widget), screen.x + (screen.width - frame.width) / 2,
                  screen.y + (screen.height - frame.height) / 2);
  return FALSE;
}

void GtkShellWindow::requestClose() {
  if (!destroyed_) hooks_.closeRequested(*this);
}

gboolean GtkShellWindow::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShellWindow*>(self)->requestClose();
  return TRUE;  // the shell decides; GTK must not destroy on its own
}

void GtkShellWindow::onDestroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  if (window->destroyed_) return;
  // Set before the hook runs, so destroy() or requestClose() called from it do nothing. GTK may
  // emit destroy more than once; the check above lets only the first through.
  window->destroyed_ = true;
  window->hooks_.destroyed(*window);
}

}  // namespace vorn::shell::gtk
