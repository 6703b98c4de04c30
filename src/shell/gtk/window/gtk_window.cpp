/*
 * Creates a top-level window from its WindowSpec, owns the web views in it and reports its closing
 * to WindowEvents. The constructor applies the spec and then connects the event sources; host()
 * adds views and present() maps the window. A close request is only passed on to the listener,
 * whereas an actual destruction, whether started by destroy() or by GTK, ends in onDestroy(),
 * which marks the record dead and reports it once.
 */
#include "shell/gtk/window/gtk_window.h"

#include "shell/gtk/gdk_support.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/rgba_pixbuf.h"
#include "shell/gtk/window/window_controls.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {

GtkShellWindow::GtkShellWindow(const WindowSpec& spec, const std::optional<RgbaImage>& defaultIcon,
                               WindowEvents& events)
    : spec_(spec), events_(events) {
  assertUiThread();
  // Our own reference keeps the object past the widget's destruction until
  // the shell lets go of this record.
  window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  applySpec(defaultIcon);
  nativeEvents_ = std::make_unique<WindowEventSource>(window_.get(), spec_.label, events_,
                                                      [this] { return theme(); });
  connectSignal<&GtkShellWindow::onDeleteEvent>(window_.get(), "delete-event", this);
  connectSignal<&GtkShellWindow::onDestroy>(window_.get(), "destroy", this);
}

GtkShellWindow::~GtkShellWindow() {
  // The event source and handlers go first, while the window is still alive, so the destruction
  // below cannot call onDestroy() and report to the listener from a half-destroyed object.
  nativeEvents_.reset();
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  if (!destroyed_) gtk_widget_destroy(window_.get());
  views_.clear();
}

void GtkShellWindow::applySpec(const std::optional<RgbaImage>& defaultIcon) {
  GtkWindow* window = GTK_WINDOW(window_.get());
  gtk_window_set_title(window, spec_.title.c_str());
  const int width = pixels(spec_.innerSize.width);
  const int height = pixels(spec_.innerSize.height);
  // GTK sizes are in logical pixels already: the scale factor applies below.
  gtk_window_set_default_size(window, width, height);
  gtk_window_set_resizable(window, spec_.resizable);
  // A fixed-size GTK window follows its size request and ignores the default size, so the request
  // must carry the wanted size.
  if (!spec_.resizable) gtk_widget_set_size_request(window_.get(), width, height);
  gtk_window_set_decorated(window, spec_.decorations);
  if (spec_.position) {
    gtk_window_move(window, pixels(spec_.position->x), pixels(spec_.position->y));
  } else {
    // GTK centres the content area only; once mapped, the frame size is known
    // and the framed window is centred as a whole.
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    firstMapHandler_ = connectSignal<&GtkShellWindow::onFirstMap>(window_.get(), "map-event", this);
  }
  gtk_window_set_accept_focus(window, TRUE);
  gtk_window_set_focus_on_map(window, spec_.focus);

  const auto& icon = spec_.icon ? spec_.icon : defaultIcon;
  if (icon) {
    if (auto pixbuf = pixbufFromRgba(*icon)) gtk_window_set_icon(window, pixbuf.get());
  }
}

// Takes ownership; the returned pointer is good only while the view stays in this window. A view
// with neither position nor size becomes the main child if that slot is free, otherwise it is laid
// on top.
GtkShellWebView* GtkShellWindow::host(std::unique_ptr<GtkShellWebView> view) {
  assertUiThread();
  const WebViewSpec& spec = view->spec();
  GtkWidget* widget = view->widget();
  GtkWidget* content = layer();
  if (!spec.position && !spec.size && !gtk_bin_get_child(GTK_BIN(content))) {
    gtk_container_add(GTK_CONTAINER(content), widget);
    gtk_widget_show(widget);
  } else {
    const LogicalPosition at = spec.position.value_or(LogicalPosition{});
    // A missing size means the rest of the window as the spec gave it: in an 800 by 600 window, a
    // view at (200, 0) gets 600 by 600.
    const LogicalSize size = spec.size.value_or(
        LogicalSize{spec_.innerSize.width - at.x, spec_.innerSize.height - at.y});
    place(*view, LogicalRect{at, size});
  }
  views_.push_back(std::move(view));
  return views_.back().get();
}

void GtkShellWindow::present() {
  assertUiThread();
  if (!spec_.visible) return;
  if (spec_.focus) {
    // Presenting also raises the window and asks for focus; a plain show just maps it.
    gtk_window_present(GTK_WINDOW(window_.get()));
  } else {
    gtk_widget_show(window_.get());
  }
}

std::vector<WebView*> GtkShellWindow::webviews() {
  assertUiThread();
  std::vector<WebView*> out;
  out.reserve(views_.size());
  for (auto& view : views_) out.push_back(view.get());
  return out;
}

void GtkShellWindow::destroy() {
  assertUiThread();
  // GTK emits "destroy" during this call, so onDestroy() has run before it returns.
  if (!destroyed_) gtk_widget_destroy(window_.get());
}

gboolean GtkShellWindow::onFirstMap(GtkWidget* widget, GdkEvent*) {
  g_signal_handler_disconnect(widget, firstMapHandler_);
  firstMapHandler_ = 0;
  GdkWindow* native = gtk_widget_get_window(widget);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(widget), native);
  if (!native || !monitor) return FALSE;
  GdkRectangle frame;
  GdkRectangle screen;
  gdk_window_get_frame_extents(native, &frame);
  gdk_monitor_get_geometry(monitor, &screen);
  // Centres on the full monitor, panels included: an 800 by 630 frame on a 1920 by 1080 monitor at
  // the origin goes to (560, 225).
  gtk_window_move(GTK_WINDOW(widget), screen.x + (screen.width - frame.width) / 2,
                  screen.y + (screen.height - frame.height) / 2);
  return FALSE;
}

void GtkShellWindow::requestClose() {
  assertUiThread();
  if (!destroyed_) events_.closeRequested(*this);
}

gboolean GtkShellWindow::onDeleteEvent(GtkWidget*, GdkEvent*) {
  requestClose();
  return TRUE;  // the shell decides; GTK must not destroy on its own
}

void GtkShellWindow::onDestroy(GtkWidget*) {
  if (destroyed_) return;
  // Set before the listener is told, so that a destroy() or requestClose() made from within it
  // does nothing.
  destroyed_ = true;
  nativeEvents_->stop();
  events_.windowDestroyed(*this);
}

}  // namespace vorn::shell::gtk
