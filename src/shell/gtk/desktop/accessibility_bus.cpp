#include "shell/gtk/desktop/accessibility_bus.h"

#include <gio/gio.h>

#include <cstdio>
#include <optional>
#include <string>

#include "shell/gtk/desktop/session_bus.h"
#include "shell/gtk/glib_ptr.h"

// Last: Xlib's macros (None, Success, Status) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vorn::shell::gtk {
namespace {

// The engine takes the first of these that gives an address.
struct NamedBus {
  std::string address;
  const char* namedBy;
};

// Long enough for the session bus to start its accessibility service, which
// the engine would wait for as well.
constexpr int kAddressCallTimeoutMs = 5000;

std::optional<NamedBus> fromEnvironment() {
  const char* address = g_getenv("AT_SPI_BUS_ADDRESS");
  if (!address || !*address) return std::nullopt;
  return NamedBus{address, "AT_SPI_BUS_ADDRESS"};
}

std::optional<NamedBus> fromSessionBus() {
  // Without a bus in sight GLib would try to start one; the engine finds none.
  if (!sessionBusPresent()) return std::nullopt;
  auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return std::nullopt;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kAddressCallTimeoutMs, nullptr, nullptr);
  if (!reply) return std::nullopt;
  const gchar* address = nullptr;
  g_variant_get(reply, "(&s)", &address);
  std::optional<NamedBus> found;
  if (address && *address) found = NamedBus{address, "the session bus"};
  g_variant_unref(reply);
  return found;
}

// GTK picks Wayland over X11 where both are there, unless told otherwise.
bool onWayland() {
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  const char* backend = g_getenv("GDK_BACKEND");
  return wayland && *wayland && !(backend && g_str_has_prefix(backend, "x11"));
}

// The engine reads the root window's property only on an X11 display.
std::optional<NamedBus> fromDisplay() {
  const char* name = g_getenv("DISPLAY");
  if (!name || !*name || onWayland()) return std::nullopt;
  Display* display = XOpenDisplay(name);
  if (!display) return std::nullopt;
  std::optional<NamedBus> found;
  Atom property = XInternAtom(display, "AT_SPI_BUS", True);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (property != None &&
      XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_STRING,
                         &type, &format, &items, &remaining, &data) == Success &&
      type == XA_STRING && format == 8 && items > 0) {
    found = NamedBus{std::string(reinterpret_cast<const char*>(data), items),
                     "the display's AT_SPI_BUS property"};
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return found;
}

std::optional<NamedBus> engineBus() {
  if (auto bus = fromEnvironment()) return bus;
  if (auto bus = fromSessionBus()) return bus;
  return fromDisplay();
}

// Why nothing answers at `address`, or nothing when something does. Only
// the connection is tried: nothing is said on the bus.
std::optional<std::string> whyUnreachable(const std::string& address) {
  GErrorPtr error;
  auto stream =
      adopt(g_dbus_address_get_stream_sync(address.c_str(), nullptr, nullptr, out(error)));
  if (stream) {
    g_io_stream_close(stream.get(), nullptr, nullptr);
    return std::nullopt;
  }
  return error ? std::string(error->message) : std::string("unknown error");
}

}  // namespace

void leaveOutUnreachableAccessibilityBus() {
  const auto bus = engineBus();
  if (!bus) return;
  const auto why = whyUnreachable(bus->address);
  if (!why) return;
  // The engine starts its sandbox's bus proxy for any address it is given
  // and aborts only when the address names a missing socket; an address of
  // no transport leaves its web processes without accessibility instead.
  g_setenv("AT_SPI_BUS_ADDRESS", "disabled:", TRUE);
  // GTK's own bridge would try the same bus.
  g_setenv("NO_AT_BRIDGE", "1", TRUE);
  std::fprintf(stderr,
               "[VORN desktop] accessibility is off: the accessibility bus %s names (%s) cannot "
               "be reached: %s\n",
               bus->namedBy, bus->address.c_str(), why->c_str());
}

}  // namespace vorn::shell::gtk
