#pragma once
// Module "webview": web views inside windows, and creating them.

#include <memory>
#include <string>

#include "bridge/dispatch/module.h"
#include "bridge/modules/window/window.h"

namespace vorn::bridge {

std::unique_ptr<Module> makeWebViewModule(WindowModuleSetup setup);

// The module's page script: window.print goes to the shell.
std::string webViewPageScript();

}  // namespace vorn::bridge
