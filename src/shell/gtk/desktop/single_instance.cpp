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

namespace {

// The application's action that opens a link; its parameter is the link.
constexpr const char* kOpenLinkAction = "open-link";

// A link the bus can carry as a string: UTF-8 without NUL.
bool sendable(const std::string& link) {
  return g_utf8_validate(link.data(), static_cast<gssize>(link.size()), nullptr);
}

}  // namespace

InstanceClaim SingleInstance::claim(Activated onActivated, const std::optional<std::string>& link) {
  if (!sessionBusPresent() || !g_application_id_is_valid(applicationId_.c_str())) {
    return InstanceClaim::Claimed;
  }
  // Registered outside g_application_run, which alone can undo a
  // registration (GLib warns when such an application is finalised). It is
  // meant to last as long as the process anyway: the bus drops the name when
  // the process ends. So the reference is never given back.
  GtkApplication* application =
      gtk_application_new(applicationId_.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  // In place before the name is taken, so no later start finds it missing.
  GSimpleAction* openLink = g_simple_action_new(kOpenLinkAction, G_VARIANT_TYPE_STRING);
  g_signal_connect(openLink, "activate", G_CALLBACK(onOpenLink), this);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(openLink));
  g_object_unref(openLink);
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
    // Either request brings the running instance forward.
    if (link && sendable(*link)) {
      g_action_group_activate_action(G_ACTION_GROUP(application), kOpenLinkAction,
                                     g_variant_new_string(link->c_str()));
    } else {
      g_application_activate(G_APPLICATION(application));
    }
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
  if (instance->onActivated_) instance->onActivated_(std::nullopt);
}

// Any program on the bus can send one; the link is checked where it is opened.
void SingleInstance::onOpenLink(GSimpleAction*, GVariant* link, gpointer self) {
  auto* instance = static_cast<SingleInstance*>(self);
  if (!instance->onActivated_ || !link) return;
  gsize length = 0;
  const gchar* text = g_variant_get_string(link, &length);
  instance->onActivated_(std::string(text, length));
}

}  // namespace vorn::shell::gtk
