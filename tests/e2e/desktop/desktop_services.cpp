// Stand-ins for the desktop's notification service and file manager on a
// test session bus. Every call is appended to the file named by the first
// argument as one JSON line; with "--activate" each notification is
// activated at once, as if the user clicked it. Prints "ready" when both
// names are owned.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* kInterfaces = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

struct Services {
  std::string log;
  bool activate = false;
  guint32 lastId = 0;
  int owned = 0;
};

void record(const Services& services, const nlohmann::json& line) {
  std::ofstream(services.log, std::ios::app) << line.dump() << '\n';
}

std::vector<std::string> strings(GVariant* array) {
  std::vector<std::string> out;
  GVariantIter iter;
  g_variant_iter_init(&iter, array);
  const gchar* each = nullptr;
  while (g_variant_iter_next(&iter, "&s", &each)) out.emplace_back(each);
  return out;
}

void notify(Services& services, GDBusConnection* connection, GVariant* parameters,
            GDBusMethodInvocation* invocation) {
  const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  guint32 replaces = 0;
  gint32 timeout = 0;
  GVariant* actions = nullptr;
  GVariant* hints = nullptr;
  g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                &actions, &hints, &timeout);
  const guint32 id = ++services.lastId;
  record(services, {{"call", "Notify"},
                    {"id", id},
                    {"app", app},
                    {"icon", icon},
                    {"summary", summary},
                    {"body", body},
                    {"actions", strings(actions)}});
  g_variant_unref(actions);
  g_variant_unref(hints);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  if (services.activate) {
    g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
  }
}

void onCall(GDBusConnection* connection, const gchar*, const gchar*, const gchar*,
            const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
            gpointer data) {
  auto& services = *static_cast<Services*>(data);
  if (std::strcmp(method, "GetCapabilities") == 0) {
    const gchar* capabilities[] = {"body", "body-markup", "actions", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else if (std::strcmp(method, "Notify") == 0) {
    notify(services, connection, parameters, invocation);
  } else if (std::strcmp(method, "ShowItems") == 0) {
    GVariant* items = g_variant_get_child_value(parameters, 0);
    record(services, {{"call", "ShowItems"}, {"items", strings(items)}});
    g_variant_unref(items);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

void onNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
  auto& services = *static_cast<Services*>(data);
  if (++services.owned == 2) {
    std::puts("ready");
    std::fflush(stdout);
  }
}

void onNameLost(GDBusConnection*, const gchar* name, gpointer) {
  std::fprintf(stderr, "cannot own %s\n", name);
  std::exit(1);
}

void onBus(GDBusConnection* connection, const gchar*, gpointer data) {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
  const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
  g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                    node->interfaces[0], &vtable, data, nullptr, nullptr);
  g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                    node->interfaces[1], &vtable, data, nullptr, nullptr);
  g_dbus_node_info_unref(node);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <log file> [--activate]\n", argv[0]);
    return 2;
  }
  Services services{argv[1], argc > 2 && std::strcmp(argv[2], "--activate") == 0};
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                 onBus, onNameAcquired, onNameLost, &services, nullptr);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                 nullptr, onNameAcquired, onNameLost, &services, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
