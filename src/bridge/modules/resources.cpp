/*
 * Builds the "resources" module, whose one command closes the resource id it is given under the
 * calling web view's label and answers null or the error.
 */
#include "bridge/modules/resources.h"

#include <vector>

#include "bridge/dispatch/command_module.h"

namespace vorn::bridge {

std::unique_ptr<Module> makeResourcesModule(shell::Shell& shell, ResourceTables& resources) {
  // The handler keeps this pointer, so the tables must outlive the module.
  ResourceTables* tables = &resources;
  std::vector<CommandSpec> commands;
  commands.push_back(declare(
      "close", Runs::OnCaller,
      [tables](const CommandCall& call, ResourceId rid) -> Reply {
        auto closed = tables->close(call.request.webviewLabel, rid);
        if (!closed) return std::unexpected(std::move(closed.error()));
        return Json(nullptr);
      },
      args::required<ResourceId>("rid")));
  return std::make_unique<CommandModule>("resources", shell, std::move(commands));
}

}  // namespace vorn::bridge
