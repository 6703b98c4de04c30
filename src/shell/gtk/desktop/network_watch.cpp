/*
 * Passes GIO's "network-changed" signal on to a callback when it reports the network available;
 * the callback can run repeatedly without an outage between, as the signal reports any change.
 */
#include "shell/gtk/desktop/network_watch.h"

#include <utility>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

NetworkWatch::NetworkWatch(std::function<void()> available)
    : monitor_(g_network_monitor_get_default()), available_(std::move(available)) {
  connectSignal<&NetworkWatch::onNetworkChanged>(monitor_, "network-changed", this);
}

NetworkWatch::~NetworkWatch() {
  g_signal_handlers_disconnect_by_data(monitor_, this);
}

void NetworkWatch::onNetworkChanged(GNetworkMonitor*, gboolean available) {
  if (available) available_();
}

}  // namespace vorn::shell::gtk
