// Stand-ins for the desktop's notification service and file manager on a
// test session bus. Every call they get is one JSON line:
//
//   {"call": "Notify", "id", "app", "icon", "summary", "body", "actions": [...]}
//   {"call": "CloseNotification", "id"}
//   {"call": "ShowItems", "items": [...]}
//
// written to stdout, or appended to FILE with "--log FILE". Once both names
// are owned it prints {"ready": true, "bus": "<address>"} on stdout. With
// "--activate" each notification is clicked as soon as it is shown. Lines on
// stdin act as the user would:
//
//   invoke <id> <action>    emits ActionInvoked (a click is action "default")
//
// and the end of stdin ends the service.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using Json = nlohmann::json;

constexpr const char* kNotifications = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kFileManager = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

// The order of the interfaces matters: main registers index 0 on the notification path and index 1
// on the file manager path. GDBus checks the arguments of incoming calls against these signatures
// before it runs onCall, so the format strings in the handlers have to agree with them.
constexpr const char* kInterfaces = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" type="s" name="app_name"/>
      <arg direction="in" type="u" name="replaces_id"/>
      <arg direction="in" type="s" name="app_icon"/>
      <arg direction="in" type="s" name="summary"/>
      <arg direction="in" type="s" name="body"/>
      <arg direction="in" type="as" name="actions"/>
      <arg direction="in" type="a{sv}" name="hints"/>
      <arg direction="in" type="i" name="expire_timeout"/>
      <arg direction="out" type="u" name="id"/>
    </method>
    <method name="CloseNotification">
      <arg direction="in" type="u" name="id"/>
    </method>
    <method name="GetCapabilities">
      <arg direction="out" type="as" name="capabilities"/>
    </method>
    <method name="GetServerInformation">
      <arg direction="out" type="s" name="name"/>
      <arg direction="out" type="s" name="vendor"/>
      <arg direction="out" type="s" name="version"/>
      <arg direction="out" type="s" name="spec_version"/>
    </method>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg direction="in" type="as" name="uris"/>
      <arg direction="in" type="s" name="startup_id"/>
    </method>
  </interface>
</node>)";

// One instance, in main's frame, reaches the callbacks as their user data. They run on the main
// loop's thread, so the fields need no lock.
struct Services {
  GDBusConnection* connection = nullptr;
  std::string log;  // empty: calls go to stdout
  bool activate = false;
  // Incremented before use, so the first id is 1; in replaces_id, 0 means that nothing is
  // replaced.
  guint32 lastId = 0;
  int owned = 0;
};

// Flushes after the line because stdout to a pipe is block-buffered, and a test waiting for the
// line would otherwise not see it.
void printLine(const Json& line) {
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
}

// The log is reopened for appending on each call and closed at the end of the statement, so the
// line has left this process before the caller gets its reply.
void record(const Services& services, const Json& call) {
  if (services.log.empty()) {
    printLine(call);
  } else {
    std::ofstream(services.log, std::ios::app) << call.dump() << '\n';
  }
}

// "&s" lends a pointer into the array and the JSON value copies the text, so nothing is freed here
// and the result outlives the array.
Json strings(GVariant* array) {
  Json out = Json::array();
  GVariantIter iter;
  g_variant_iter_init(&iter, array);
  const gchar* each = nullptr;
  while (g_variant_iter_next(&iter, "&s", &each)) out.push_back(each);
  return out;
}

// Broadcasts the signal, as the null destination names no single receiver. The id is sent as
// given, without a check that such a notification was shown.
void emitActionInvoked(const Services& services, guint32 id, const std::string& action) {
  g_dbus_connection_emit_signal(services.connection, nullptr, kNotificationsPath, kNotifications,
                                "ActionInvoked", g_variant_new("(us)", id, action.c_str()),
                                nullptr);
  // Waits until the signal is written out. Without this, a test that sends "invoke" and closes
  // stdin at once could end the process with the signal still queued.
  g_dbus_connection_flush_sync(services.connection, nullptr, nullptr);
}

void notify(Services& services, GVariant* parameters, GDBusMethodInvocation* invocation) {
  const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  guint32 replaces = 0;
  gint32 timeout = 0;
  GVariant* actions = nullptr;
  GVariant* hints = nullptr;
  // The "&s" strings are borrowed from parameters and must not be freed, while the "@" values are
  // new references that are released below. The format has to cover the whole tuple, so hints and
  // timeout are unpacked though they are not recorded.
  g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                &actions, &hints, &timeout);
  // A replacement keeps its id and leaves the counter alone: a first call with 0 gets 1, an update
  // with 1 stays 1, and the next call with 0 gets 2.
  const guint32 id = replaces ? replaces : ++services.lastId;
  // Recorded before the reply, so a caller that has its id can count on the line being written.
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
  // Comes after the reply on the same connection, so the caller is sent the id before the click
  // that refers to it.
  if (services.activate) emitActionInvoked(services, id, "default");
}

// Serves both registered objects and tells calls apart by method name alone, which works while the
// two interfaces share no method name. A branch must answer its invocation exactly once, or the
// caller waits until its call times out.
void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto& services = *static_cast<Services*>(data);
  if (std::strcmp(method, "Notify") == 0) {
    notify(services, parameters, invocation);
  } else if (std::strcmp(method, "CloseNotification") == 0) {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    record(services, {{"call", "CloseNotification"}, {"id", id}});
    // A null value sends the empty reply of a method without out arguments.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (std::strcmp(method, "GetCapabilities") == 0) {
    const gchar* capabilities[] = {"actions", "body", "body-markup", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else if (std::strcmp(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(ssss)", "vorn-desktop-services", "vorn", "1", "1.2"));
  } else if (std::strcmp(method, "ShowItems") == 0) {
    // Returns a new reference, released after strings() has copied the list. The second argument,
    // startup_id, is ignored.
    GVariant* items = g_variant_get_child_value(parameters, 0);
    record(services, {{"call", "ShowItems"}, {"items", strings(items)}});
    g_variant_unref(items);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

// Called by the main loop when stdin has data or is closed; handles one line per call.
gboolean onCommand(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& services = *static_cast<Services*>(data);
  gchar* text = nullptr;
  if (g_io_channel_read_line(channel, &text, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    std::exit(0);  // the test closed stdin: done
  }
  std::istringstream line(text);
  g_free(text);
  std::string verb, action;
  guint32 id = 0;
  // "invoke 3 default" gives id 3 and action "default". The action ends at the first white space,
  // and a missing one stays empty.
  line >> verb >> id >> action;
  if (verb == "invoke") emitActionInvoked(services, id, action);
  // Keeps the watch installed for the next line.
  return G_SOURCE_CONTINUE;
}

void onNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
  auto& services = *static_cast<Services*>(data);
  // The names arrive in separate callbacks, in either order; the ready line waits for the second
  // so that a test can use both services once it reads it.
  if (++services.owned == 2) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    printLine({{"ready", true}, {"bus", address ? address : ""}});
  }
}

// GDBus also calls this when a name cannot be had at the start, for instance because another
// service owns it, so a test fails early instead of waiting for the ready line.
void onNameLost(GDBusConnection*, const gchar* name, gpointer) {
  std::fprintf(stderr, "desktop services: cannot own %s\n", name);
  std::exit(1);
}

// Exports one interface at one path, with the shared state as user data. GDBus returns a
// registration id above 0, so 0 means failure. The vtable has no property handlers because the
// interfaces declare no properties.
bool registerObject(Services& services, const char* path, GDBusInterfaceInfo* interface) {
  static const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
  GError* error = nullptr;
  if (g_dbus_connection_register_object(services.connection, path, interface, &vtable, &services,
                                        nullptr, &error) == 0) {
    std::fprintf(stderr, "desktop services: %s\n", error->message);
    g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Services services;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--activate") == 0) {
      services.activate = true;
    } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      services.log = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--log FILE] [--activate]\n", argv[0]);
      return 2;
    }
  }
  GError* error = nullptr;
  services.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!services.connection) {
    std::fprintf(stderr, "desktop services: no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
  // The objects are exported before the names are requested, so a client that sees a name appear
  // finds its object in place.
  if (!registerObject(services, kNotificationsPath, node->interfaces[0]) ||
      !registerObject(services, kFileManagerPath, node->interfaces[1])) {
    return 1;
  }
  // The registrations hold their own references to the interface descriptions, so the parsed tree
  // can be let go.
  g_dbus_node_info_unref(node);
  for (const char* name : {kNotifications, kFileManager}) {
    g_bus_own_name_on_connection(services.connection, name, G_BUS_NAME_OWNER_FLAGS_NONE,
                                 onNameAcquired, onNameLost, &services, nullptr);
  }
  GIOChannel* input = g_io_channel_unix_new(0);
  // G_IO_HUP wakes the callback when stdin is closed with no data left, which is how the service
  // learns that the test is over.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onCommand, &services);
  // Nothing quits this loop; the process ends through std::exit in onCommand or onNameLost.
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
