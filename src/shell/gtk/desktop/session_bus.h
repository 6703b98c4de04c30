#pragma once
// Whether the desktop session has a message bus to talk to. Asked before
// anything connects, because GLib would otherwise try to start a bus of its
// own when none is there.

namespace vorn::shell::gtk {

// True when the bus address is given or the per-user bus socket exists.
bool sessionBusPresent();

}  // namespace vorn::shell::gtk
