// Where a window's web views lie: the one that fills it, the ones placed over
// it, and moving one to another window.

#include <gtk/gtk.h>

#include <algorithm>

#include "shell/gtk/gdk_support.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/menu/gtk_menu_bar.h"
#include "shell/gtk/window/gtk_window.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kWindowKey = "vorn-shell-window";

}  // namespace

GtkShellWindow* GtkShellWindow::from(GtkWidget* toplevel) {
  if (!toplevel) return nullptr;
  return static_cast<GtkShellWindow*>(g_object_get_data(G_OBJECT(toplevel), kWindowKey));
}

GtkWidget* GtkShellWindow::layer() {
  if (!layer_) {
    layer_ = gtk_overlay_new();
    setWindowContent(GTK_WINDOW(window_.get()), layer_);
    gtk_widget_show(layer_);
    g_object_set_data(G_OBJECT(window_.get()), kWindowKey, this);
    // Placed web views with auto-resize follow the window's size.
    connectSignal<&GtkShellWindow::onLayerAllocated>(layer_, "size-allocate", this);
  }
  return layer_;
}

void GtkShellWindow::onLayerAllocated(GtkWidget*, GdkRectangle* area) {
  const int oldWidth = lastLayerWidth_;
  const int oldHeight = lastLayerHeight_;
  lastLayerWidth_ = area->width;
  lastLayerHeight_ = area->height;
  if (oldWidth == area->width && oldHeight == area->height) return;
  // Sizes asked for during an allocation wait for the next one: place the
  // web views once this one is over.
  postToMainContext([this, alive = liveness_.watch(), oldWidth, oldHeight, width = area->width,
                     height = area->height] {
    if (!alive.alive()) return;
    for (auto& view : views_) view->followWindowResize(oldWidth, oldHeight, width, height);
  });
}

std::expected<void, ShellError> GtkShellWindow::reparent(WebView& webview, Window& target) {
  assertUiThread();
  auto it = std::ranges::find_if(views_, [&](auto& v) { return v.get() == &webview; });
  if (it == views_.end()) return std::unexpected(WebViewNotHosted{});
  GtkShellWebView& view = **it;
  if (view.fillsWindow()) return std::unexpected(FillsItsWindow{});
  auto& to = static_cast<GtkShellWindow&>(target);
  const LogicalRect bounds = view.bounds();
  // Held while it has no parent.
  auto widget = retain(view.widget());
  gtk_container_remove(GTK_CONTAINER(layer_), widget.get());
  std::unique_ptr<GtkShellWebView> moved = std::move(*it);
  views_.erase(it);
  moved->setWindowLabel(to.label());
  to.place(*moved, bounds);
  to.views_.push_back(std::move(moved));
  return {};
}

void GtkShellWindow::place(GtkShellWebView& view, LogicalRect bounds) {
  assertUiThread();
  GtkWidget* widget = view.widget();
  GtkWidget* overlay = layer();
  if (gtk_widget_get_parent(widget) != overlay) {
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), widget);
  }
  gtk_widget_set_halign(widget, GTK_ALIGN_START);
  gtk_widget_set_valign(widget, GTK_ALIGN_START);
  gtk_widget_set_margin_start(widget, std::max(0, pixels(bounds.position.x)));
  gtk_widget_set_margin_top(widget, std::max(0, pixels(bounds.position.y)));
  gtk_widget_set_size_request(widget, std::max(1, pixels(bounds.size.width)),
                              std::max(1, pixels(bounds.size.height)));
  gtk_widget_show(widget);
}

void GtkShellWindow::closeWebView(GtkShellWebView& view) {
  assertUiThread();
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
  postToMainContext([this, alive = liveness_.watch()] {
    if (alive.alive()) closed_.clear();
  });
  events_.webViewClosed(label);
}

}  // namespace vorn::shell::gtk
