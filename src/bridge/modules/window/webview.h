#pragma once
// Module "webview": web views inside windows, and creating them.

#include <memory>

#include "bridge/dispatch/module.h"
#include "bridge/modules/window/window.h"

namespace vorn::bridge {

std::unique_ptr<Module> makeWebViewModule(WindowModuleSetup setup);

}  // namespace vorn::bridge
