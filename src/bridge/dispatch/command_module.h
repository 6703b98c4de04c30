#pragma once
// A module built from a table of declared commands. Each command states its
// arguments once and where it runs; the table decodes the arguments, runs the
// command and answers the call.
//
//   commands.push_back(declare("basename", Runs::OnCaller,
//       [](const CommandCall&, std::string path, std::optional<std::string> ext) -> Reply {...},
//       args::required<std::string>("path"), args::optional<std::string>("ext")));

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/module.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

// A command's result (any JSON value; null for "nothing") or its failure text.
using Reply = std::expected<Json, std::string>;

enum class Runs {
  OnCaller,  // quick: answers on the dispatching thread
  OnUi,      // acts on windows or web views: a UI task of its own, after the dispatch
  OnWorker,  // slow or waits for something: runs on the worker pool
};

struct CommandSpec {
  std::string name;
  Runs runs = Runs::OnCaller;
  std::function<Reply(const CommandCall&)> run;
};

// Declares a command whose handler takes the call and then one value per
// declared argument, in order (std::optional for optional arguments).
template <typename Fn, typename... Specs>
CommandSpec declare(std::string name, Runs runs, Fn fn, Specs... specs) {
  auto run = [fn = std::move(fn), ... specs = std::move(specs)](const CommandCall& call) -> Reply {
    auto values = args::readAll(call.request.body, call.command, specs...);
    if (!values) return std::unexpected(std::move(values.error()));
    return std::apply(
        [&](auto&&... value) -> Reply { return fn(call, std::forward<decltype(value)>(value)...); },
        std::move(*values));
  };
  return CommandSpec{std::move(name), runs, std::move(run)};
}

class CommandModule : public Module {
 public:
  CommandModule(std::string name, shell::Shell& shell, std::vector<CommandSpec> commands);

  std::string_view name() const override { return name_; }
  bool handle(CommandCall& call) override;
  std::vector<std::string> commandNames() const override;

 private:
  std::string name_;
  shell::Shell& shell_;
  // Shared with worker tasks, which may still run while the module goes away.
  std::map<std::string, std::shared_ptr<const CommandSpec>, std::less<>> commands_;
};

// Runs one command and answers its call; a thrown exception becomes the
// failure text rather than taking the process down.
void runAndAnswer(const CommandSpec& command, const CommandCall& call);

}  // namespace vorn::bridge
