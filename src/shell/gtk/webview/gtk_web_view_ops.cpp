// What pages may ask of a web view, done with GTK and WebKitGTK.

#include <algorithm>
#include <cmath>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/webview/gtk_web_view.h"
#include "shell/gtk/window/gtk_window.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {

namespace {

GtkShellWindow* hostWindow(GtkWidget* widget) {
  return GtkShellWindow::from(gtk_widget_get_toplevel(widget));
}

}  // namespace

LogicalRect GtkShellWebView::bounds() {
  assertUiThread();
  GtkWidget* view = widget();
  double width = 0;
  double height = 0;
  if (gtk_widget_get_realized(view)) {
    GtkAllocation area;
    gtk_widget_get_allocation(view, &area);
    width = area.width;
    height = area.height;
  } else {
    // Not laid out yet: what it was asked to be.
    int w = 0, h = 0;
    gtk_widget_get_size_request(view, &w, &h);
    width = std::max(w, 0);
    height = std::max(h, 0);
  }
  // A placed web view lies in a window of its own inside the overlay, so its
  // allocation does not say where; its margins do.
  if (fillsWindow()) return LogicalRect{{0, 0}, {width, height}};
  return LogicalRect{
      {double(gtk_widget_get_margin_start(view)), double(gtk_widget_get_margin_top(view))},
      {width, height}};
}

bool GtkShellWebView::fillsWindow() {
  assertUiThread();
  GtkWidget* parent = gtk_widget_get_parent(widget());
  return parent && GTK_IS_OVERLAY(parent) && gtk_bin_get_child(GTK_BIN(parent)) == widget();
}

void GtkShellWebView::setVisible(bool visible) {
  assertUiThread();
  visible ? gtk_widget_show(widget()) : gtk_widget_hide(widget());
}

void GtkShellWebView::focus() {
  assertUiThread();
  gtk_widget_grab_focus(widget());
}

void GtkShellWebView::print() {
  assertUiThread();
  // The dialog runs its own loop until it is closed; the caller is answered
  // as soon as it is on its way.
  postToMainContext([this, alive = liveness_.watch()] {
    if (!alive.alive()) return;
    auto operation = adopt(webkit_print_operation_new(view_.get()));
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget());
    webkit_print_operation_run_dialog(operation.get(),
                                      GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
  });
}

void GtkShellWebView::placeAt(LogicalRect placed) {
  GtkShellWindow* host = hostWindow(widget());
  if (!host) return;
  if (fillsWindow()) {
    // Leaves the window's main place to lie over it at its own bounds; held
    // while it has no parent.
    auto held = retain(view_.get());
    gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(widget())), widget());
    host->place(*this, placed);
    return;
  }
  host->place(*this, placed);
}

void GtkShellWebView::setSize(LogicalSize size) {
  assertUiThread();
  LogicalRect placed = bounds();
  if (fillsWindow()) placed.position = {};
  placed.size = size;
  placeAt(placed);
}

void GtkShellWebView::setPosition(LogicalPosition position) {
  assertUiThread();
  LogicalRect placed = bounds();
  placed.position = position;
  placeAt(placed);
}

void GtkShellWebView::setAutoResize(bool on) {
  assertUiThread();
  autoResize_ = on;
}

void GtkShellWebView::followWindowResize(int oldWidth, int oldHeight, int newWidth, int newHeight) {
  if (!autoResize_ || fillsWindow() || oldWidth <= 0 || oldHeight <= 0) return;
  if (oldWidth == newWidth && oldHeight == newHeight) return;
  GtkShellWindow* host = hostWindow(widget());
  if (!host) return;
  const double sx = double(newWidth) / oldWidth;
  const double sy = double(newHeight) / oldHeight;
  const LogicalRect now = bounds();
  host->place(*this, LogicalRect{{now.position.x * sx, now.position.y * sy},
                                 {now.size.width * sx, now.size.height * sy}});
}

void GtkShellWebView::setZoom(double factor) {
  assertUiThread();
  webkit_web_view_set_zoom_level(view_.get(), factor);
}

void GtkShellWebView::setBackgroundColor(std::optional<Color> color) {
  assertUiThread();
  const GdkRGBA rgba = color ? GdkRGBA{color->red / 255.0, color->green / 255.0,
                                       color->blue / 255.0, color->alpha / 255.0}
                             : GdkRGBA{1, 1, 1, 1};
  webkit_web_view_set_background_color(view_.get(), &rgba);
}

void GtkShellWebView::clearBrowsingData() {
  assertUiThread();
  // All web views share the application's one data store.
  WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(view_.get());
  webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
}

void GtkShellWebView::close() {
  assertUiThread();
  if (GtkShellWindow* host = hostWindow(widget())) host->closeWebView(*this);
}

}  // namespace vorn::shell::gtk
