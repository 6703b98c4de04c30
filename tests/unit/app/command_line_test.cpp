#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace vorn::app {
namespace {

using Action = CommandLineOutcome::Action;
using ::testing::HasSubstr;

const ProgramFacts kFacts{.productName = "VORN", .version = "0.1.0", .cloudHost = "cloud.example"};

CommandLineOutcome interpret(std::vector<std::string_view> arguments) {
  return interpretCommandLine(arguments, kFacts);
}

TEST(CommandLine, NoArgumentsRuns) {
  auto outcome = interpret({});
  EXPECT_EQ(outcome.action, Action::Run);
  EXPECT_EQ(outcome.text, "");
}

TEST(CommandLine, VersionIsProductAndVersion) {
  auto outcome = interpret({"--version"});
  EXPECT_EQ(outcome.action, Action::Answer);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.text, "VORN 0.1.0\n");
}

TEST(CommandLine, HelpNamesUsageAndBothSettings) {
  auto outcome = interpret({"--help"});
  EXPECT_EQ(outcome.action, Action::Answer);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_THAT(outcome.text, ::testing::StartsWith("Usage: vorn-desktop [--help | --version]\n"));
  EXPECT_THAT(outcome.text, HasSubstr("VORN_DESKTOP_URL"));
  EXPECT_THAT(outcome.text, HasSubstr("VORN_CLOUD_HOST"));
  EXPECT_THAT(outcome.text, HasSubstr("here cloud.example\n"));
}

TEST(CommandLine, AnythingElseIsRefusedWithUsageAndStatusTwo) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view named;
  };
  const std::vector<Case> cases = {
      {{"-v"}, "-v"},
      {{"--Version"}, "--Version"},
      {{"https://example.com"}, "https://example.com"},
      {{""}, ""},
      {{"--version", "extra"}, "extra"},
      {{"--help", "--version"}, "--version"},
      {{"extra", "--help"}, "extra"},
      {{"--version="}, "--version="},
  };
  for (const auto& c : cases) {
    auto outcome = interpret(c.arguments);
    EXPECT_EQ(outcome.action, Action::Refuse) << c.named;
    EXPECT_EQ(outcome.status, 2) << c.named;
    EXPECT_EQ(outcome.text, "vorn-desktop: unexpected argument '" + std::string(c.named) +
                                "'\nUsage: vorn-desktop [--help | --version]\n");
  }
}

TEST(CommandLine, BuiltFactsCarryTheConfigurationVersion) {
  auto facts = builtProgramFacts();
  EXPECT_EQ(facts.productName, "VORN");
  EXPECT_EQ(facts.version, VORN_EXPECTED_VERSION);
  EXPECT_FALSE(facts.cloudHost.empty());
}

}  // namespace
}  // namespace vorn::app
