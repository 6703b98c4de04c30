#pragma once
// Module "image": images made from raw RGBA pixels, held in the calling web
// view's resource table.

#include <memory>

#include "bridge/dispatch/module.h"
#include "bridge/dispatch/resource_table.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

std::unique_ptr<Module> makeImageModule(shell::Shell& shell, ResourceTables& resources);

}  // namespace vorn::bridge
