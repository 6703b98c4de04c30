#pragma once
// The process's start-up, in its fixed order: bridge key, bootstrap script,
// setup hook, configuration records (on the start-up worker), then the shell
// and its event loop.

#include <functional>
#include <memory>

#include "app/config_records.h"
#include "shell/shell.h"

namespace vorn::app {

using ShellFactory = std::function<std::unique_ptr<shell::Shell>(shell::ShellSettings)>;

// Runs the application on the calling (main) thread and returns the event
// loop's exit status. Every start-up failure is fatal. Only test builds pass
// a capability builder of their own.
int runApplication(const ShellFactory& makeShell,
                   CapabilityBuilder capabilities = config::buildCapabilitySet);

}  // namespace vorn::app
