/*
 * Keeps the modules in a map that owns them; lookups hand out plain pointers, which stay good
 * until a module of the same name replaces theirs.
 */
#include "bridge/dispatch/module_registry.h"

namespace vorn::bridge {

void ModuleRegistry::add(std::unique_ptr<Module> module) {
  if (!module) return;
  // Copied first, since the next line gives the module away.
  std::string name(module->name());
  modules_.insert_or_assign(std::move(name), std::move(module));
}

Module* ModuleRegistry::find(std::string_view name) const {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second.get();
}

std::vector<const Module*> ModuleRegistry::modules() const {
  std::vector<const Module*> out;
  out.reserve(modules_.size());
  for (const auto& [name, module] : modules_) out.push_back(module.get());
  return out;
}

}  // namespace vorn::bridge
