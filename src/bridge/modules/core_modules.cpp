/*
 * Keeps the core modules in one list and derives both their registration and their page scripts
 * from it. registerCoreModules calls each entry's factory with the context, while
 * coreModuleScripts needs only the system's name and makes no module. The order of the array is
 * therefore both the registration order and the script order, and moving an entry changes both.
 */
#include "bridge/modules/core_modules.h"

#include <array>
#include <string>
#include <vector>

#include "bridge/modules/app.h"
#include "bridge/modules/event.h"
#include "bridge/modules/image.h"
#include "bridge/modules/menu/menu.h"
#include "bridge/modules/path.h"
#include "bridge/modules/resources.h"
#include "bridge/modules/window/webview.h"
#include "bridge/modules/window/window.h"
#include "config/app_config.h"
#include "shell/backend.h"

namespace vorn::bridge {

namespace {

// Copies what the app module needs out of the configuration, so the identity holds no reference to
// it.
AppIdentity identityOf(const config::AppConfig& config) {
  AppIdentity identity;
  identity.name = config.packageInfo.name;
  identity.version = config.packageInfo.version.toString();
  identity.identifier = config.identifier;
  const auto& icon = config.defaultWindowIcon;
  // Empty pixel data means no icon is configured. The optional then stays unset, and
  // default_window_icon answers null.
  if (!icon.rgba.empty()) {
    identity.defaultIcon = shell::RgbaImage{
        std::vector<std::uint8_t>(icon.rgba.begin(), icon.rgba.end()), icon.width, icon.height};
  }
  return identity;
}

// The window and webview entries both use this, so pages get the same shell, resources and web
// view preparation through either module.
WindowModuleSetup windowsOf(const ModuleContext& context) {
  return WindowModuleSetup{context.shell, context.resources, context.prepareWebView};
}

// One entry per module, in the order their page scripts run; a module
// without a page script has none.
struct CoreModule {
  // A plain function pointer, so an entry's lambda cannot capture anything; whatever a module
  // needs has to come through the context.
  std::unique_ptr<Module> (*make)(const ModuleContext& context);
  // The system's name is passed to each script function to keep one signature; windowPageScript
  // takes it directly, and the lambdas around the others drop it.
  std::string (*pageScript)(std::string_view osName) = nullptr;
};

const std::array kCoreModules{
    CoreModule{
        .make =
            [](const ModuleContext& context) {
              return makePathModule(context.shell,
                                    PathModuleSetup{.identifier = context.config.identifier,
                                                    .resourceDir = context.platform.resourceDir,
                                                    .baseDirs = context.platform.baseDirs,
                                                    .currentDir = {}});
            },
        .pageScript = [](std::string_view) { return pathPageScript(); },
    },
    CoreModule{
        .make = [](const ModuleContext& context) { return makeEventModule(context.events); },
        .pageScript = [](std::string_view) { return eventPageScript(); },
    },
    CoreModule{
        .make = [](const ModuleContext& context) { return makeWindowModule(windowsOf(context)); },
        .pageScript = windowPageScript,
    },
    CoreModule{
        .make = [](const ModuleContext& context) { return makeWebViewModule(windowsOf(context)); },
        .pageScript = [](std::string_view) { return webViewPageScript(); },
    },
    CoreModule{
        .make =
            [](const ModuleContext& context) {
              return makeAppModule(context.shell, context.resources, identityOf(context.config));
            },
    },
    CoreModule{
        .make =
            [](const ModuleContext& context) {
              return makeResourcesModule(context.shell, context.resources);
            },
    },
    CoreModule{
        .make =
            [](const ModuleContext& context) {
              return makeImageModule(context.shell, context.resources);
            },
    },
    CoreModule{
        .make =
            [](const ModuleContext& context) {
              // Name and version are read from the same configuration fields as in identityOf, so
              // a change to their source or format belongs in both places.
              return makeMenuModule(MenuModuleSetup{
                  .shell = context.shell,
                  .resources = context.resources,
                  .handlers = context.menuHandlers,
                  .appName = context.config.packageInfo.name,
                  .appVersion = context.config.packageInfo.version.toString(),
              });
            },
    },
};

}  // namespace

void registerCoreModules(ModuleRegistry& registry, const ModuleContext& context) {
  // Modules are made anew on each call and handed straight to the registry; nothing is kept here.
  for (const auto& module : kCoreModules) registry.add(module.make(context));
}

std::vector<std::string> coreModuleScripts(std::string_view osName) {
  std::vector<std::string> scripts;
  for (const auto& module : kCoreModules) {
    // Entries without a script are skipped, so positions in the result do not match the module
    // list: eight modules give four scripts.
    if (module.pageScript) scripts.push_back(module.pageScript(osName));
  }
  return scripts;
}

}  // namespace vorn::bridge
