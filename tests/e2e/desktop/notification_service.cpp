// A desktop notification service for tests: owns org.freedesktop.Notifications
// on the session bus and writes one JSON line to stdout for each thing it
// hears, so a test can read what a program showed.
//
//   {"bus": "<address>"}                       once the name is owned
//   {"notify": {"id", "app", "summary", "body", "actions": [...]}}
//   {"close": <id>}                            CloseNotification
//
// Lines on stdin act as the user would:
//   invoke <id> <action>    emits ActionInvoked (a click is action "default")
//
// Run it under dbus-run-session so the bus is private to the test.

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using Json = nlohmann::json;

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// GDBus turns away calls whose method or argument types are not declared here before onMethodCall
// sees them. A change to a signature needs the same change in the matching g_variant_get or
// g_variant_new format.
constexpr const char* kInterface = R"(
<node>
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
</node>)";

// Lives in main's frame while the loop runs and is handed to the method and stdin callbacks as
// user data.
struct Service {
  GDBusConnection* connection = nullptr;
  guint32 lastId = 0;
};

// The flush makes the line visible to a test reading through a pipe, where stdout is
// block-buffered.
void emitLine(const Json& line) {
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
}

// g_variant_get_strv allocates just the array of pointers; the strings still belong to the list.
// So g_free releases the array alone, after the texts have been copied into the JSON value.
Json stringList(GVariant* list) {
  Json out = Json::array();
  gsize count = 0;
  const gchar** items = g_variant_get_strv(list, &count);
  for (gsize i = 0; i < count; ++i) out.push_back(items[i]);
  g_free(items);
  return out;
}

// Prints the notification and returns the reply tuple, a floating reference that the caller's
// g_dbus_method_invocation_return_value takes over. The line is therefore out before the program
// under test gets its id.
GVariant* notify(Service& service, GVariant* parameters) {
  const gchar* app = nullptr;
  guint32 replaces = 0;
  const gchar* icon = nullptr;
  const gchar* summary = nullptr;
  const gchar* body = nullptr;
  GVariant* actions = nullptr;
  GVariant* hints = nullptr;
  gint32 timeout = 0;
  // Strings read with "&s" point into parameters; actions and hints are references of their own
  // and are released below. Icon, hints and timeout are unpacked to match the tuple but not
  // reported.
  g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                &actions, &hints, &timeout);
  // With replaces_id 0 the ids run 1, 2, 3; a call that replaces 2 gets 2 back and does not
  // advance the counter.
  const guint32 id = replaces ? replaces : ++service.lastId;
  emitLine({{"notify",
             {{"id", id},
              {"app", app},
              {"summary", summary},
              {"body", body},
              {"actions", stringList(actions)}}}});
  g_variant_unref(actions);
  g_variant_unref(hints);
  return g_variant_new("(u)", id);
}

// Each branch sends one reply, since a caller left without one would block until its timeout.
void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto& service = *static_cast<Service*>(data);
  const std::string name = method;
  if (name == "Notify") {
    g_dbus_method_invocation_return_value(invocation, notify(service, parameters));
  } else if (name == "CloseNotification") {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    emitLine({{"close", id}});
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "GetCapabilities") {
    const gchar* capabilities[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else {
    // GetServerInformation is the one declared method left at this point. A method added to the
    // XML needs a branch of its own above, or it would get this reply.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(ssss)", "vorn-test-notifications", "vorn", "1", "1.2"));
  }
}

// Takes one line from stdin per call. Any status but a normal read, end of input included, ends
// the process with code 0.
gboolean onCommand(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& service = *static_cast<Service*>(data);
  gchar* text = nullptr;
  if (g_io_channel_read_line(channel, &text, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    std::exit(0);  // the test closed stdin: done
  }
  std::istringstream line(text);
  g_free(text);
  std::string verb, action;
  guint32 id = 0;
  // Splits at white space: "invoke 2 default" emits ActionInvoked for id 2 with the action
  // "default". The id is not compared with those handed out.
  line >> verb >> id >> action;
  if (verb == "invoke") {
    g_dbus_connection_emit_signal(service.connection, nullptr, kPath, kName, "ActionInvoked",
                                  g_variant_new("(us)", id, action.c_str()), nullptr);
    // Pushes the signal out before returning, because the next read may find stdin closed and
    // exit.
    g_dbus_connection_flush_sync(service.connection, nullptr, nullptr);
  }
  return G_SOURCE_CONTINUE;
}

// Doubles as the ready signal: the object is already exported when the name is owned, so calls can
// be answered from here on. The address is empty when the environment variable is not set.
void onNameAcquired(GDBusConnection*, const gchar*, gpointer) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  emitLine({{"bus", address ? address : ""}});
}

// Also runs when the name is already taken at the start; exiting with 1 spares the test a wait for
// a line that would not come.
void onNameLost(GDBusConnection*, const gchar*, gpointer) {
  std::fprintf(stderr, "notification service: cannot own %s\n", kName);
  std::exit(1);
}

}  // namespace

int main() {
  GError* error = nullptr;
  Service service;
  service.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!service.connection) {
    std::fprintf(stderr, "notification service: no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, &error);
  const GDBusInterfaceVTable vtable{onMethodCall, nullptr, nullptr, {}};
  // A registration id of 0 means failure. This has to precede the name request, or a client could
  // call the name before the object exists.
  if (!g_dbus_connection_register_object(service.connection, kPath, node->interfaces[0], &vtable,
                                         &service, nullptr, &error)) {
    std::fprintf(stderr, "notification service: %s\n", error->message);
    return 1;
  }
  // No user data is passed, as neither name callback reads any.
  g_bus_own_name_on_connection(service.connection, kName, G_BUS_NAME_OWNER_FLAGS_NONE,
                               onNameAcquired, onNameLost, nullptr, nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  // Watching for G_IO_HUP as well lets a closed stdin end the service even when no data is
  // pending.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onCommand, &service);
  // Runs until a callback calls std::exit; no code here quits the loop.
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
