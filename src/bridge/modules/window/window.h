#pragma once
// Module "window": queries and controls of native windows, and creating them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/dispatch/module.h"
#include "bridge/dispatch/resource_table.h"
#include "shell/shell.h"

namespace vorn::bridge {

// Gives a new web view the bridge: its init scripts, scheme handlers and
// message handler.
using PrepareWebView = std::function<void(shell::WebViewSpec&, std::string_view windowLabel)>;

struct WindowModuleSetup {
  shell::Shell& shell;
  ResourceTables& resources;
  PrepareWebView prepareWebView;
};

std::unique_ptr<Module> makeWindowModule(WindowModuleSetup setup);

// The module's page script: drag regions, which differ by system.
std::string windowPageScript(std::string_view osName);

}  // namespace vorn::bridge
