#include "bridge/modules/core_modules.h"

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

AppIdentity identityOf(const config::AppConfig& config) {
  AppIdentity identity;
  identity.name = config.packageInfo.name;
  identity.version = config.packageInfo.version.toString();
  identity.identifier = config.identifier;
  const auto& icon = config.defaultWindowIcon;
  if (!icon.rgba.empty()) {
    identity.defaultIcon = shell::RgbaImage{
        std::vector<std::uint8_t>(icon.rgba.begin(), icon.rgba.end()), icon.width, icon.height};
  }
  return identity;
}

}  // namespace

void registerCoreModules(ModuleRegistry& registry, ModuleContext context) {
  registry.add(
      makePathModule(context.shell, PathModuleSetup{.identifier = context.config.identifier,
                                                    .resourceDir = context.platform.resourceDir,
                                                    .baseDirs = context.platform.baseDirs,
                                                    .currentDir = {}}));
  const WindowModuleSetup windows{context.shell, context.resources, context.prepareWebView};
  registry.add(makeWindowModule(windows));
  registry.add(makeWebViewModule(windows));
  registry.add(makeAppModule(context.shell, context.resources, identityOf(context.config)));
  registry.add(makeResourcesModule(context.shell, context.resources));
  registry.add(makeImageModule(context.shell, context.resources));
  registry.add(makeEventModule(context.events));
  registry.add(makeMenuModule(MenuModuleSetup{
      .shell = context.shell,
      .resources = context.resources,
      .handlers = context.menuHandlers,
      .appName = context.config.packageInfo.name,
      .appVersion = context.config.packageInfo.version.toString(),
  }));
}

}  // namespace vorn::bridge
