#pragma once
// The bridge modules a page can reach, by name. Filled at start-up, then only
// read, so lookups take no lock.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatch/module.h"

namespace vorn::bridge {

class ModuleRegistry {
 public:
  // A later module of the same name replaces the earlier one.
  void add(std::unique_ptr<Module> module);
  // Exact, case-sensitive name match; null when no module has that name.
  Module* find(std::string_view name) const;
  // Every module, by name.
  std::vector<const Module*> modules() const;

 private:
  std::map<std::string, std::unique_ptr<Module>, std::less<>> modules_;
};

}  // namespace vorn::bridge
