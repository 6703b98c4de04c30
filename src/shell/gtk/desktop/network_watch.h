#pragma once
// Tells when the desktop reports a network connection, from GIO's network
// monitor: each time it says the network is available (again).

#include <gio/gio.h>

#include <functional>

namespace vorn::shell::gtk {

class NetworkWatch {
 public:
  // `available` runs on the main loop.
  explicit NetworkWatch(std::function<void()> available);
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

 private:
  void onNetworkChanged(GNetworkMonitor*, gboolean available);

  GNetworkMonitor* monitor_;  // the process's one monitor, not ours to free
  std::function<void()> available_;
};

}  // namespace vorn::shell::gtk
