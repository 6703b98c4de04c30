/*
 * Builds the test set by walking the module tables, declaring each permission as "module:name",
 * and resolving that declaration against the same tables.
 */
#include "config/testing/permissive_capability_set.h"

namespace vorn::config::testing {

std::expected<CapabilitySet, std::string> buildPermissiveTestCapabilitySet() {
  ModuleTable modules = coreModuleTables();
  CapabilityDeclaration declaration{
      .identifier = "permissive-test",
      .description = "Every command, for end-to-end tests",
      .local = true,
      .remoteUrls = {"http://127.0.0.1:*/**"},
      .windows = {"*"},
      .webviews = {},
      .permissions = {},
      .platforms = {},
  };
  for (const auto& [moduleKey, permissions] : modules) {
    for (const auto& [name, entry] : permissions.entries) {
      // Entries with an empty allow list are left out of the declaration.
      if (!entry.allow.empty()) declaration.permissions.push_back(moduleKey + ":" + name);
    }
  }
  // Moved only now, since the loop above still reads the tables.
  return CapabilitySet::resolve(std::move(modules), declaration);
}

}  // namespace vorn::config::testing
