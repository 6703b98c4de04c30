/*
 * Tests the way from a command name to the code that answers it. splitModuleKey cuts the name,
 * dispatch finds the module in the registry, and the module runs the matching command either at
 * once or on a worker. The tests build small registries of CommandModule objects and read each
 * result from an Answer, whose count shows how often the responder delivered.
 */
#include <gtest/gtest.h>

#include "bridge/dispatch/command_module.h"
#include "bridge/dispatch/dispatch.h"
#include "fakes/fake_shell.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using testing::invoke;

// A module with one command that echoes its command part.
ModuleRegistry echoRegistry(shell::Shell& shell) {
  ModuleRegistry registry;
  std::vector<CommandSpec> commands;
  // OnCaller makes the command answer before dispatch returns, which invoke relies on because it
  // copies the answer straight away.
  commands.push_back(declare("echo", Runs::OnCaller, [](const CommandCall& call) -> Reply {
    return Json{{"module", call.module}, {"command", call.command}};
  }));
  registry.add(std::make_unique<CommandModule>("mod", shell, std::move(commands)));
  return registry;
}

// The prefix "plugin:" is matched with its exact case. Of the pieces after it, the first is the
// module, the second is the command and further ones are dropped. A missing second piece gives an
// empty command rather than no key.
TEST(SplitModuleKey, CutsAtBarsAndIgnoresExtraPieces) {
  struct Case {
    std::string_view cmd;
    bool module;
    std::string_view name, command;
  };
  for (const auto& c : std::vector<Case>{
           {"plugin:window|is_focused", true, "window", "is_focused"},
           {"plugin:window|is_focused|more|text", true, "window", "is_focused"},
           {"plugin:window", true, "window", ""},
           {"plugin:", true, "", ""},
           {"plugin:|x", true, "", "x"},
           {"Plugin:window|x", false, "", ""},
           {"hello", false, "", ""},
       }) {
    auto key = splitModuleKey(c.cmd);
    // A fatal check, so a wrong split stops the test before the names are compared.
    ASSERT_EQ(key.has_value(), c.module) << c.cmd;
    if (key) {
      EXPECT_EQ(key->module, c.name) << c.cmd;
      EXPECT_EQ(key->command, c.command) << c.cmd;
    }
  }
}

// An unknown module is reported before the command is looked at. A name without the exact prefix
// is quoted whole, and an empty module or command leaves two spaces in the text.
TEST(Dispatch, AnswersRoutingFailuresWithTheirTexts) {
  testing::FakeShell shell;
  auto registry = echoRegistry(shell);
  struct Case {
    std::string cmd;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{
           {"plugin:tray|new", "plugin tray not found"},
           {"plugin:Mod|echo", "plugin Mod not found"},
           {"plugin:mod|register_listener", "Command register_listener not found"},
           {"plugin:mod|Echo", "Command Echo not found"},
           {"plugin:mod", "Command  not found"},
           {"plugin:", "plugin  not found"},
           {"my_app_command", "Command my_app_command not found"},
           {"plugin-ish:mod|echo", "Command plugin-ish:mod|echo not found"},
       }) {
    auto answer = invoke(registry, c.cmd);
    EXPECT_FALSE(answer.ok) << c.cmd;
    EXPECT_EQ(answer.value, Json(c.text)) << c.cmd;
    // A failed route must still answer, and only once, or the page would wait or be called back
    // twice.
    EXPECT_EQ(answer.count, 1) << c.cmd;
  }
}

TEST(Dispatch, HandsTheSplitNamesToTheCommand) {
  testing::FakeShell shell;
  auto registry = echoRegistry(shell);
  auto answer = invoke(registry, "plugin:mod|echo|ignored");
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, (Json{{"module", "mod"}, {"command", "echo"}}));
}

TEST(Dispatch, WorkerCommandsAnswerFromTheWorkerNotBefore) {
  testing::FakeShell shell;
  // Posted tasks now wait for drain(), which makes the gap between the call and a worker's answer
  // visible.
  shell.runInline = false;
  ModuleRegistry registry;
  std::vector<CommandSpec> commands;
  commands.push_back(
      declare("slow", Runs::OnWorker, [](const CommandCall&) -> Reply { return Json("done"); }));
  commands.push_back(
      declare("quick", Runs::OnCaller, [](const CommandCall&) -> Reply { return Json("now"); }));
  registry.add(std::make_unique<CommandModule>("m", shell, std::move(commands)));

  auto quick = testing::invokeLater(registry, "plugin:m|quick");
  EXPECT_EQ(quick->count, 1);
  // The responder shares ownership of the Answer, so the late delivery still has a place to go
  // after invokeLater has returned.
  auto slow = testing::invokeLater(registry, "plugin:m|slow");
  EXPECT_EQ(slow->count, 0);
  shell.drain();
  EXPECT_EQ(slow->count, 1);
  EXPECT_EQ(slow->value, Json("done"));
}

// The exception must be turned into a failure answer inside the call, since the caller still
// expects exactly one delivery.
TEST(Dispatch, AThrowingCommandAnswersWithItsTextInsteadOfCrashing) {
  testing::FakeShell shell;
  ModuleRegistry registry;
  std::vector<CommandSpec> commands;
  commands.push_back(declare("boom", Runs::OnCaller, [](const CommandCall&) -> Reply {
    return Json(Json::array().at(3));  // throws out_of_range
  }));
  registry.add(std::make_unique<CommandModule>("m", shell, std::move(commands)));
  auto answer = invoke(registry, "plugin:m|boom");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.count, 1);
  // Only the kind of the value is checked, because the wording belongs to the JSON library.
  EXPECT_TRUE(answer.value.is_string());
}

}  // namespace
}  // namespace vorn::bridge
