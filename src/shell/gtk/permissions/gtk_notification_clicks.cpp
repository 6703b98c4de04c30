#include "shell/gtk/permissions/gtk_notification_clicks.h"

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

void raiseWindowOf(WebKitNotification*, gpointer view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (gtk_widget_is_toplevel(toplevel)) gtk_window_present(GTK_WINDOW(toplevel));
}

}  // namespace

NotificationClicks::NotificationClicks(WebKitWebView* view) : view_(view) {
  connectSignal<&NotificationClicks::onShow>(view_, "show-notification", this);
}

NotificationClicks::~NotificationClicks() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean NotificationClicks::onShow(WebKitWebView*, WebKitNotification* notification) {
  // Tied to the view: a click after the view has gone raises nothing.
  g_signal_connect_object(notification, "clicked", G_CALLBACK(raiseWindowOf), view_,
                          GConnectFlags{});
  return FALSE;  // the engine shows it
}

}  // namespace vorn::shell::gtk
