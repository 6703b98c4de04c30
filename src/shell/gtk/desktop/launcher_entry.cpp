/*
 * Broadcasts the entry's badge, progress and urgency as one D-Bus signal. Callers set the fields
 * of the shared instance and then call publish, which sends the full state each time and expects
 * no reply.
 */
#include "shell/gtk/desktop/launcher_entry.h"

#include <gio/gio.h>

#include <string>

#include "shell/gtk/desktop/session_bus.h"

namespace vorn::shell::gtk {
namespace {

// Only a bus that is already there. The connection is kept for the life of
// the process.
GDBusConnection* sessionBus() {
  // The initialiser runs on the first call only, so a null result is kept for the rest of the
  // process too.
  static GDBusConnection* bus = []() -> GDBusConnection* {
    if (!sessionBusPresent()) return nullptr;
    return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  }();
  return bus;
}

}  // namespace

LauncherEntry& LauncherEntry::instance() {
  static LauncherEntry entry;
  return entry;
}

void LauncherEntry::publish() const {
  GDBusConnection* bus = sessionBus();
  if (!bus) return;
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  // An unset count is sent as 0 with "count-visible" false, which takes down an earlier badge: 3
  // gives 3 and true, empty gives 0 and false. Progress works the same way.
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count.value_or(0)));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(bool(count)));
  g_variant_builder_add(&properties, "{sv}", "progress",
                        g_variant_new_double(progress.value_or(0)));
  g_variant_builder_add(&properties, "{sv}", "progress-visible",
                        g_variant_new_boolean(bool(progress)));
  g_variant_builder_add(&properties, "{sv}", "urgent", g_variant_new_boolean(urgent));
  const std::string app = "application://" + applicationId + ".desktop";
  // The builder's floating variant is consumed by the call.
  g_dbus_connection_emit_signal(bus, nullptr, "/app/vorn/desktop/launcher",
                                "com.canonical.Unity.LauncherEntry", "Update",
                                g_variant_new("(sa{sv})", app.c_str(), &properties), nullptr);
}

}  // namespace vorn::shell::gtk
