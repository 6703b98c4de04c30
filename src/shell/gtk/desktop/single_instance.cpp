#include "shell/gtk/desktop/single_instance.h"

#include <cstdio>

#include "shell/gtk/desktop/session_bus.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

SingleInstance::SingleInstance(std::string applicationId)
    : applicationId_(std::move(applicationId)) {}

SingleInstance::~SingleInstance() {
  if (application_) g_signal_handlers_disconnect_by_data(application_, this);
}

InstanceClaim SingleInstance::claim(std::function<void()> onActivated) {
  if (!sessionBusPresent() || !g_application_id_is_valid(applicationId_.c_str())) {
    return InstanceClaim::Claimed;
  }
  // Registered outside g_application_run, which alone can undo a
  // registration (GLib warns when such an application is finalised). It is
  // meant to last as long as the process anyway: the bus drops the name when
  // the process ends. So the reference is never given back.
  GtkApplication* application =
      gtk_application_new(applicationId_.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  GErrorPtr error;
  if (!g_application_register(G_APPLICATION(application), nullptr, out(error))) {
    // A bus that does not answer leaves the program as it was without one.
    std::fprintf(stderr, "[VORN desktop] cannot register on the session bus: %s\n",
                 error ? error->message : "unknown error");
    g_object_unref(application);
    return InstanceClaim::Claimed;
  }
  if (g_application_get_is_remote(G_APPLICATION(application))) {
    // The request is queued on the connection; it must leave before we end.
    g_application_activate(G_APPLICATION(application));
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application))) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return InstanceClaim::HandedToOther;
  }
  onActivated_ = std::move(onActivated);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), this);
  application_ = application;
  return InstanceClaim::Claimed;
}

void SingleInstance::addWindow(GtkWindow* window) const {
  if (application_) gtk_window_set_application(window, application_);
}

void SingleInstance::onActivate(GApplication*, gpointer self) {
  auto* instance = static_cast<SingleInstance*>(self);
  if (instance->onActivated_) instance->onActivated_();
}

}  // namespace vorn::shell::gtk
