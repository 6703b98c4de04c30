/*
 * Finds a call's command by name in the module's table and runs it where its entry says: on the
 * calling thread, as a UI task or on a worker. All three routes end in runAndAnswer, except that a
 * UI command is failed at once when the event loop is not running.
 */
#include "bridge/dispatch/command_module.h"

#include <exception>

#include "bridge/dispatch/ui_hand_off.h"
#include "shell/shell.h"

namespace vorn::bridge {

CommandModule::CommandModule(std::string name, shell::Shell& shell,
                             std::vector<CommandSpec> commands)
    : name_(std::move(name)), shell_(shell) {
  for (auto& command : commands) {
    // Copied first, because the next statement moves the spec, name included. Of two commands with
    // one name, the later replaces the earlier.
    std::string key = command.name;
    commands_.insert_or_assign(std::move(key),
                               std::make_shared<const CommandSpec>(std::move(command)));
  }
}

std::vector<std::string> CommandModule::commandNames() const {
  std::vector<std::string> names;
  names.reserve(commands_.size());
  for (const auto& [name, spec] : commands_) names.push_back(name);
  return names;
}

bool CommandModule::handle(CommandCall& call) {
  auto it = commands_.find(call.command);
  if (it == commands_.end()) return false;
  // A reference of its own, so a posted task can outlive the module's table.
  std::shared_ptr<const CommandSpec> command = it->second;
  switch (command->runs) {
    case Runs::OnCaller:
      runAndAnswer(*command, call);
      break;
    case Runs::OnUi:
      // A task of its own even on the UI thread: a command may close the web
      // view whose request is being dispatched.
      if (!shell_.loopRunning()) {
        call.responder.respond(fail(std::string(kEventLoopClosed)));
        break;
      }
      shell_.postToUi([command, call = std::move(call)] { runAndAnswer(*command, call); });
      break;
    case Runs::OnWorker:
      shell_.postToWorker([command, call = std::move(call)] { runAndAnswer(*command, call); });
      break;
  }
  // True even for the closed loop: the call is answered or moved away, and dispatch must not
  // answer it again.
  return true;
}

void runAndAnswer(const CommandSpec& command, const CommandCall& call) {
  Reply reply;
  try {
    reply = command.run(call);
  } catch (const std::exception& e) {
    reply = std::unexpected(std::string(e.what()));
  }
  if (reply) {
    call.responder.respond(ok(std::move(*reply)));
  } else {
    call.responder.respond(fail(std::move(reply.error())));
  }
}

}  // namespace vorn::bridge
