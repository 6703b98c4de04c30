#pragma once
// A bridge module: a named set of commands that pages call as
// "plugin:<module>|<command>".

#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_types.h"

namespace vorn::config {
struct CommandGrant;
}

namespace vorn::bridge {

// One admitted call on its way to a module.
struct CommandCall {
  BridgeRequest request;
  std::string module;   // first piece after "plugin:"
  std::string command;  // second piece; empty when the key has no '|'
  // The grants that admitted the call, in table order. They live as long as
  // the capability set, that is for the whole process.
  std::vector<const config::CommandGrant*> grants;
  Responder responder;
};

class Module {
 public:
  virtual ~Module() = default;
  virtual std::string_view name() const = 0;
  // Returns false, leaving the call untouched, when the module has no command
  // of that name. Otherwise the module owns the call and answers it exactly
  // once, now or later from any thread.
  virtual bool handle(CommandCall& call) = 0;
  // The commands it answers, so that its permissions can be checked against them.
  virtual std::vector<std::string> commandNames() const = 0;
};

}  // namespace vorn::bridge
