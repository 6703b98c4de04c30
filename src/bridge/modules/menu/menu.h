#pragma once
// Module "menu": pages build native menus (the application menu, window
// menus, context menus) out of items kept as resources of the calling web
// view, and hear on a channel when the user chooses one of them.

#include <memory>
#include <string>

#include "bridge/dispatch/module.h"
#include "bridge/dispatch/resource_table.h"
#include "bridge/modules/menu/menu_handlers.h"
#include "shell/shell.h"

namespace vorn::bridge {

struct MenuModuleSetup {
  shell::Shell& shell;
  ResourceTables& resources;
  menus::MenuHandlers& handlers;
  // What the default application menu names.
  std::string appName;
  std::string appVersion;
};

std::unique_ptr<Module> makeMenuModule(MenuModuleSetup setup);

}  // namespace vorn::bridge
