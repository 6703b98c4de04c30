#pragma once
// The process's start-up, in its fixed order: bridge key, bootstrap script,
// setup hook, configuration records (on the start-up worker), then the shell
// and its event loop.

#include <functional>
#include <memory>

#include "shell/shell.h"

namespace vorn::app {

using ShellFactory = std::function<std::unique_ptr<shell::Shell>(shell::ShellSettings)>;

// Runs the application on the calling (main) thread and returns the event
// loop's exit status. Every start-up failure is fatal.
int runApplication(const ShellFactory& makeShell);

}  // namespace vorn::app
