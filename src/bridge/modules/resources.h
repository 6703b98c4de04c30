#pragma once
// Module "resources": closing what a page created.

#include <memory>

#include "bridge/dispatch/module.h"
#include "bridge/dispatch/resource_table.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

std::unique_ptr<Module> makeResourcesModule(shell::Shell& shell, ResourceTables& resources);

}  // namespace vorn::bridge
