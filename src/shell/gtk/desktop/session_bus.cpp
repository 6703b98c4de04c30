#include "shell/gtk/desktop/session_bus.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vorn::shell::gtk {

// The two places GLib looks before it falls back to starting a bus itself.
bool sessionBusPresent() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  std::error_code error;
  return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
}

}  // namespace vorn::shell::gtk
