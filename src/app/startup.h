#pragma once
// The process's start-up, in its fixed order: bridge key, bootstrap script,
// setup hook, configuration records (on the start-up worker), then the shell
// and its event loop.

#include <optional>

#include "app/command_line.h"
#include "app/config_records.h"
#include "shell/backend.h"

namespace vorn::app {

// Runs the application on the calling (main) thread with the shell and the
// system facts of `backend`, and returns the event loop's exit status. With
// `link` the main window opens its address, or the running instance gets
// the link. Every start-up failure is fatal. Only test builds pass a
// capability builder of their own.
int runApplication(shell::Backend& backend, std::optional<StartLink> link = std::nullopt,
                   CapabilityBuilder capabilities = config::buildCapabilitySet);

}  // namespace vorn::app
