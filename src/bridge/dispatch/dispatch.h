#pragma once
// Routes an admitted call to its module and command, or answers why it
// cannot be routed.

#include <optional>
#include <string_view>

#include "bridge/dispatch/module.h"
#include "bridge/dispatch/module_registry.h"

namespace vorn::bridge {

inline constexpr std::string_view kModuleKeyPrefix = "plugin:";

struct ModuleKey {
  std::string_view module;
  std::string_view command;  // empty when the key has no '|'
};

// "plugin:<module>|<command>[|ignored...]"; nullopt for an application key.
std::optional<ModuleKey> splitModuleKey(std::string_view cmd);

// Answers through call.responder, now or later from any thread:
// - module key of an unknown module: "plugin <module> not found";
// - command the module declines: "Command <command> not found";
// - application key: "Command <key> not found" (the program has no
//   application commands).
// The module and command names are taken from the request's key, so the
// call's own module/command fields need not be filled in.
void dispatch(const ModuleRegistry& registry, CommandCall call);

}  // namespace vorn::bridge
