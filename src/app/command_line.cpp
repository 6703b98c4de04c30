#include "app/command_line.h"

#include "app/desktop_address.h"
#include "app/link_address.h"
#include "build_config.h"
#include "config/app_config.h"

namespace vorn::app {

namespace {

constexpr std::string_view kUsageLine = "Usage: vorn-desktop [--help | --version | LINK]\n";
constexpr int kUsageStatus = 2;

using Action = CommandLineOutcome::Action;

CommandLineOutcome ending(Action action, int status, std::string text) {
  CommandLineOutcome outcome;
  outcome.action = action;
  outcome.status = status;
  outcome.text = std::move(text);
  return outcome;
}

// A start, on `link` when given; `notice` goes to standard error first.
CommandLineOutcome starting(std::optional<StartLink> link, std::string notice = {}) {
  CommandLineOutcome outcome;
  outcome.text = std::move(notice);
  outcome.link = std::move(link);
  return outcome;
}

std::string helpText(const ProgramFacts& facts) {
  std::string text(kUsageLine);
  text += "Shows the " + std::string(facts.productName) + " cloud UI in a native window.\n\n";
  text += "LINK opens a place in the cloud UI instead of its start page:\n";
  text += "  vorn://open/<path>[?<query>][#<fragment>]   <cloud origin>/<path>[?...][#...]\n";
  text += "  an address of the cloud origin               that address\n";
  text += "While the program runs, a new start hands its link to the running window.\n\n";
  text += "Settings:\n";
  text += "  " + std::string(kDesktopUrlVariable) +
          "  environment: the address to open instead of the built-in one\n";
  text += "  VORN_CLOUD_HOST   build time: the host of the built-in address, here " +
          std::string(facts.cloudHost) + "\n";
  return text;
}

CommandLineOutcome unexpected(std::string_view argument) {
  return ending(Action::Refuse, kUsageStatus,
                "vorn-desktop: unexpected argument '" + std::string(argument) + "'\n" +
                    std::string(kUsageLine));
}

// One argument that may be a link: a refused link still starts the program
// (or brings the running one forward), an argument that is no link is
// refused like any other.
CommandLineOutcome interpretLink(std::string_view argument, const ProgramFacts& facts,
                                 std::optional<std::string_view> desktopUrlValue) {
  auto cloud = resolveDesktopAddress(desktopUrlValue, facts.cloudHost);
  if (!cloud) {
    // The start fails on the address anyway; a link cannot be placed in it.
    if (isVornLink(argument)) return starting(std::nullopt, linkRefusalLine(cloud.error()));
    return unexpected(argument);
  }
  auto address = mapLink(argument, cloud->url);
  if (address) return starting(StartLink{std::string(argument), std::move(*address)});
  if (address.error().kind == LinkRefusal::Kind::NotALink) return unexpected(argument);
  return starting(std::nullopt, linkRefusalLine(address.error().reason));
}

}  // namespace

CommandLineOutcome interpretCommandLine(std::span<const std::string_view> arguments,
                                        const ProgramFacts& facts,
                                        std::optional<std::string_view> desktopUrlValue) {
  if (arguments.empty()) return starting(std::nullopt);
  if (arguments.size() == 1 && arguments[0] == "--version") {
    return ending(Action::Answer, 0,
                  std::string(facts.productName) + " " + std::string(facts.version) + "\n");
  }
  if (arguments.size() == 1 && arguments[0] == "--help") {
    return ending(Action::Answer, 0, helpText(facts));
  }
  if (arguments.size() == 1 && !arguments[0].starts_with("-")) {
    return interpretLink(arguments[0], facts, desktopUrlValue);
  }
  // Name the first argument that is not a lone --help or --version.
  std::string_view unknown = arguments[0];
  if (unknown == "--version" || unknown == "--help") unknown = arguments[1];
  return unexpected(unknown);
}

ProgramFacts builtProgramFacts() {
  return ProgramFacts{
      .productName = config::productName(),
      .version = config::packageVersion(),
      .cloudHost = VORN_CLOUD_HOST,
  };
}

}  // namespace vorn::app
