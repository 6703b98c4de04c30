/*
 * Splits the request's key, finds the module and hands it the call. A failed step is answered
 * here; an accepted call is the module's to answer.
 */
#include "bridge/dispatch/dispatch.h"

#include <string>

namespace vorn::bridge {

// Both parts are views into `cmd`, which must outlive them.
std::optional<ModuleKey> splitModuleKey(std::string_view cmd) {
  if (!cmd.starts_with(kModuleKeyPrefix)) return std::nullopt;
  std::string_view rest = cmd.substr(kModuleKeyPrefix.size());
  auto bar = rest.find('|');
  if (bar == std::string_view::npos) return ModuleKey{rest, {}};
  std::string_view command = rest.substr(bar + 1);
  // "plugin:a|b|c" gives module "a" and command "b"; with no second bar, npos keeps the whole
  // rest.
  command = command.substr(0, command.find('|'));
  return ModuleKey{rest.substr(0, bar), command};
}

void dispatch(const ModuleRegistry& registry, CommandCall call) {
  auto key = splitModuleKey(call.request.cmd);
  if (!key) {
    call.responder.respond(fail("Command " + call.request.cmd + " not found"));
    return;
  }
  // Copied, since the key views the request inside a call the module may move.
  call.module = std::string(key->module);
  call.command = std::string(key->command);

  Module* module = registry.find(call.module);
  if (!module) {
    call.responder.respond(fail("plugin " + call.module + " not found"));
    return;
  }
  // A declined call is left untouched, so its responder is still ours.
  Responder responder = call.responder;
  std::string command = call.command;
  if (!module->handle(call)) responder.respond(fail("Command " + command + " not found"));
}

}  // namespace vorn::bridge
