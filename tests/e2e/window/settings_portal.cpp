// A stand-in for the desktop's settings portal on a test session bus: it
// answers org.freedesktop.appearance color-scheme (ReadOne, and Read as older
// portals do) and emits SettingChanged for each line "color-scheme N" on
// stdin. Prints {"ready": true} once it owns its name; the end of stdin ends
// it.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";

// GDBus checks incoming calls against this description and rejects unknown methods and wrong
// argument types itself. That is why onCall can unpack two strings without checking them first.
constexpr const char* kInterface = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg direction="in" type="s" name="namespace"/>
      <arg direction="in" type="s" name="key"/>
      <arg direction="out" type="v" name="value"/>
    </method>
    <method name="Read">
      <arg direction="in" type="s" name="namespace"/>
      <arg direction="in" type="s" name="key"/>
      <arg direction="out" type="v" name="value"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

// Lives on main's stack and is handed to the callbacks by address. This holds because main never
// leaves its loop while they can still run.
struct Portal {
  GDBusConnection* connection = nullptr;
  guint32 colourScheme = 0;
};

void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto& portal = *static_cast<Portal*>(data);
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  // "&s" borrows the strings from the parameters: they must not be freed and last only as long as
  // the parameters do.
  g_variant_get(parameters, "(&s&s)", &space, &key);
  // Both the namespace and the key must match. An invocation is answered exactly once, so the
  // error branch has to return.
  if (std::strcmp(space, "org.freedesktop.appearance") != 0 ||
      std::strcmp(key, "color-scheme") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found");
    return;
  }
  GVariant* value = g_variant_new_uint32(portal.colourScheme);
  // Read wraps the value once more, as the portal itself does.
  if (std::strcmp(method, "Read") == 0) value = g_variant_new_variant(value);
  // With the value 1, ReadOne answers (<uint32 1>) and Read answers (<<uint32 1>>). The new
  // variants are floating and each wrapper takes over the one inside, so nothing is released here.
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

gboolean onCommand(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& portal = *static_cast<Portal*>(data);
  gchar* text = nullptr;
  // The end of the input and a read error both end the process with status 0.
  if (g_io_channel_read_line(channel, &text, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    std::exit(0);
  }
  std::istringstream line(text);
  g_free(text);
  std::string key;
  guint32 value = 0;
  // A missing or unreadable number leaves 0, which is then stored and announced like any other
  // value.
  line >> key >> value;
  if (key == "color-scheme") {
    // Stored before the signal goes out, so a client that reads the setting in response gets the
    // new value. The signal is sent even when the value has not changed.
    portal.colourScheme = value;
    g_dbus_connection_emit_signal(portal.connection, nullptr, kPath, kSettings, "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance",
                                                "color-scheme", g_variant_new_uint32(value)),
                                  nullptr);
  }
  return G_SOURCE_CONTINUE;
}

void onNameAcquired(GDBusConnection*, const gchar*, gpointer) {
  std::printf("{\"ready\": true}\n");
  // Output to a pipe is buffered in full, so without the flush a waiting test would not see the
  // line.
  std::fflush(stdout);
}

// Also called when the name could not be taken at all, for example because another program on the
// bus owns it.
void onNameLost(GDBusConnection*, const gchar* name, gpointer) {
  std::fprintf(stderr, "settings portal: cannot own %s\n", name);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  Portal portal;
  if (argc > 1) portal.colourScheme = static_cast<guint32>(std::strtoul(argv[1], nullptr, 10));
  GError* error = nullptr;
  portal.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!portal.connection) {
    std::fprintf(stderr, "settings portal: no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  static const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so a client that sees the name appear
  // can call it right away. A return of 0 means failure.
  if (g_dbus_connection_register_object(portal.connection, kPath, node->interfaces[0], &vtable,
                                        &portal, nullptr, &error) == 0) {
    std::fprintf(stderr, "settings portal: %s\n", error->message);
    return 1;
  }
  // The registration keeps its own reference to the interface, so the parsed description can go.
  g_dbus_node_info_unref(node);
  g_bus_own_name_on_connection(portal.connection, kPortal, G_BUS_NAME_OWNER_FLAGS_NONE,
                               onNameAcquired, onNameLost, &portal, nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  // Watching for hang-up too wakes onCommand when the other end closes the pipe; its read then
  // fails and ends the process.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onCommand, &portal);
  // Nothing quits this loop: the process ends through the exit calls in onCommand and onNameLost.
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
