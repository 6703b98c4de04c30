#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "bridge/modules/core_modules.h"
#include "config/app_config.h"
#include "config/capability_set.h"
#include "fakes/fake_platform_facts.h"
#include "fakes/fake_shell.h"

namespace vorn::bridge {
namespace {

using Names = std::set<std::string>;

// "module|command" for every command the core modules answer.
Names builtCommands() {
  testing::FakeShell shell;
  auto config = config::buildAppConfig();
  EXPECT_TRUE(config.has_value());
  const auto platform = testing::fakePlatformFacts();
  ResourceTables resources;
  events::ListenerRegistry listeners;
  Channels channels(shell, PageScriptQueue(shell));
  menus::MenuHandlers menuHandlers(channels);
  ModuleRegistry registry;
  registerCoreModules(
      registry,
      ModuleContext{shell, *config, platform, resources,
                    events::EventDelivery(shell, listeners, PageScriptQueue(shell)), menuHandlers});
  Names out;
  for (const Module* module : registry.modules()) {
    for (const std::string& command : module->commandNames()) {
      out.insert(std::string(module->name()) + "|" + command);
    }
  }
  return out;
}

// "module|command" for every command an allow or deny entry of the core
// permission tables names.
Names grantedCommands() {
  Names out;
  for (const auto& [key, permissions] : config::coreModuleTables()) {
    if (!key.starts_with("core:")) continue;
    const std::string module = key.substr(5);
    for (const auto& [identifier, entry] : permissions.entries) {
      for (const auto& command : entry.allow) out.insert(module + "|" + command);
      for (const auto& command : entry.deny) out.insert(module + "|" + command);
    }
  }
  return out;
}

Names minus(const Names& a, const Names& b) {
  Names out;
  std::ranges::set_difference(a, b, std::inserter(out, out.end()));
  return out;
}

// Written once in the module tables and once in the permission tables: the
// two must name the same commands. What the tables grant ahead of the
// modules is listed here and leaves the list when it is built.
TEST(CorePermissions, NameExactlyTheCommandsTheModulesAnswer) {
  const Names modulesNotBuilt = {"tray"};
  const Names commandsNotBuilt = {
      "app|register_listener", "app|remove_listener",     "webview|internal_toggle_devtools",
      "window|activity_name",  "window|scene_identifier", "window|set_overlay_icon",
  };
  const Names built = builtCommands();
  Names granted;
  for (const std::string& name : grantedCommands()) {
    if (!modulesNotBuilt.contains(name.substr(0, name.find('|')))) granted.insert(name);
  }
  EXPECT_EQ(minus(built, granted), Names{}) << "answered but never granted";
  EXPECT_EQ(minus(granted, built), commandsNotBuilt) << "granted but not answered";
  for (const std::string& module : modulesNotBuilt) {
    EXPECT_FALSE(std::ranges::any_of(
        built, [&](const std::string& name) { return name.starts_with(module + "|"); }))
        << module << " is built now: take it off the list";
  }
}

}  // namespace
}  // namespace vorn::bridge
