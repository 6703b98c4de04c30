/*
 * Checks how command-line arguments become an outcome: run, answer with text and status 0, or
 * refuse with text and status 2. All tests but the last go through one helper, which adds fixed
 * program facts and an optional desktop address. The larger tests are tables that hold an input
 * beside its expected result, so a new case is a new row. The last test looks at the facts built
 * into the program instead.
 */
#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorn::app {
namespace {

using Action = CommandLineOutcome::Action;
using ::testing::HasSubstr;

// The host here reappears in the expected help text and in the addresses that links resolve to, so
// changing it means changing those strings too.
const ProgramFacts kFacts{.productName = "VORN", .version = "0.1.0", .cloudHost = "cloud.example"};

CommandLineOutcome interpret(std::vector<std::string_view> arguments,
                             std::optional<std::string_view> desktopUrl = std::nullopt) {
  return interpretCommandLine(arguments, kFacts, desktopUrl);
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
  EXPECT_THAT(outcome.text,
              ::testing::StartsWith("Usage: vorn-desktop [--help | --version | LINK]\n"));
  EXPECT_THAT(outcome.text, HasSubstr("VORN_DESKTOP_URL"));
  EXPECT_THAT(outcome.text, HasSubstr("VORN_CLOUD_HOST"));
  EXPECT_THAT(outcome.text, HasSubstr("here cloud.example\n"));
  EXPECT_THAT(outcome.text, HasSubstr("vorn://open/<path>"));
}

TEST(CommandLine, AnythingElseIsRefusedWithUsageAndStatusTwo) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view named;
  };
  // The argument named is the first one that cannot stand where it is. An option is accepted only
  // alone, so "--help" followed by "--version" names the second, while two links name the first.
  // Options match exactly, including case, and a host must match as a whole: "cloud.example.org"
  // is not "cloud.example".
  const std::vector<Case> cases = {
      {{"-v"}, "-v"},
      {{"--Version"}, "--Version"},
      {{"https://example.com"}, "https://example.com"},
      {{"https://cloud.example.org/"}, "https://cloud.example.org/"},
      {{"javascript:alert(1)"}, "javascript:alert(1)"},
      {{"vorn://open/a", "vorn://open/b"}, "vorn://open/a"},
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
                                "'\nUsage: vorn-desktop [--help | --version | LINK]\n");
    EXPECT_FALSE(outcome.link) << c.named;
  }
}

// A link runs the program on its address; a refused one runs it without,
// after a line that says why.
TEST(CommandLine, ALinkRunsOnItsAddressOrSaysWhyNot) {
  struct Case {
    std::string_view argument;
    std::optional<std::string_view> desktopUrl;
    std::optional<std::string_view> address;
    std::string_view line;
  };
  const std::vector<Case> cases = {
      {"vorn://open/files/a?b=1#c", std::nullopt, "https://cloud.example/files/a?b=1#c", ""},
      {"https://cloud.example/x", std::nullopt, "https://cloud.example/x", ""},
      {"vorn://open/x", " http://127.0.0.1:8123/start/ ", "http://127.0.0.1:8123/x", ""},
      {"http://127.0.0.1:8123/y#z", "http://127.0.0.1:8123", "http://127.0.0.1:8123/y#z", ""},
      {"vorn://other/x", std::nullopt, std::nullopt,
       "[VORN desktop] link refused: a vorn: link has the form "
       "vorn://open/<path>[?<query>][#<fragment>]\n"},
      {"https://me:pw@cloud.example/", std::nullopt, std::nullopt,
       "[VORN desktop] link refused: the link carries user information\n"},
      {"vorn://open/\x1b[31m", std::nullopt, std::nullopt,
       "[VORN desktop] link refused: the link contains a control character\n"},
      {"vorn://open/x", "cloud.example", std::nullopt,
       "[VORN desktop] link refused: bad desktop url cloud.example: relative URL without a "
       "base\n"},
  };
  for (const auto& c : cases) {
    auto outcome = interpret({c.argument}, c.desktopUrl);
    EXPECT_EQ(outcome.action, Action::Run) << c.argument;
    EXPECT_EQ(outcome.text, c.line) << c.argument;
    // This has to be an ASSERT: it leaves the test before an absent link could be dereferenced
    // below, at the cost of skipping the remaining rows.
    ASSERT_EQ(outcome.link.has_value(), c.address.has_value()) << c.argument;
    if (!c.address) continue;
    EXPECT_EQ(outcome.link->link, c.argument);
    EXPECT_EQ(outcome.link->address, *c.address);
  }
  // Without a cloud origin an address is no link, only an unknown argument.
  EXPECT_EQ(interpret({"https://cloud.example/x"}, "cloud.example").action, Action::Refuse);
}

// The expected version is a macro the build must define, so it is not repeated here; the cloud
// host only has to be non-empty.
TEST(CommandLine, BuiltFactsCarryTheConfigurationVersion) {
  auto facts = builtProgramFacts();
  EXPECT_EQ(facts.productName, "VORN");
  EXPECT_EQ(facts.version, VORN_EXPECTED_VERSION);
  EXPECT_FALSE(facts.cloudHost.empty());
}

}  // namespace
}  // namespace vorn::app
