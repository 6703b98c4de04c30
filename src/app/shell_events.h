#pragma once
// What the program does when the shell reports an event.

#include "bridge/dispatch/resource_table.h"
#include "shell/shell_event.h"

namespace vorn::app {

// What pages created (menus, images) goes with the web view that made it,
// and everything left goes when the application ends.
shell::ShellObserver releaseResourcesWithTheirOwners(bridge::ResourceTables& resources);

}  // namespace vorn::app
