#pragma once
// The modules every web view can reach: path, event, window, webview, app,
// resources, image and menu; each brings its page script, if any, and one
// list orders both.

#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatch/module_registry.h"
#include "bridge/dispatch/resource_table.h"
#include "bridge/events/event_delivery.h"
#include "bridge/modules/menu/menu_handlers.h"
#include "bridge/modules/window/window.h"

namespace vorn::shell {
class Shell;
struct PlatformFacts;
}  // namespace vorn::shell
namespace vorn::config {
struct AppConfig;
}

namespace vorn::bridge {

struct ModuleContext {
  shell::Shell& shell;
  const config::AppConfig& config;
  // The system's names and folders, as the backend gives them.
  const shell::PlatformFacts& platform;
  ResourceTables& resources;
  // Page listeners and the scripts that reach them.
  events::EventDelivery events;
  // Where the items pages make report when chosen.
  menus::MenuHandlers& menuHandlers;
  // Gives the web views that pages create the bridge; empty: they get none.
  PrepareWebView prepareWebView = {};
};

void registerCoreModules(ModuleRegistry& registry, const ModuleContext& context);

// The core modules' page scripts, in the one order of the module list.
std::vector<std::string> coreModuleScripts(std::string_view osName);

}  // namespace vorn::bridge
