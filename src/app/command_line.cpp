#include "app/command_line.h"

#include "app/desktop_address.h"
#include "build_config.h"
#include "config/app_config.h"

namespace vorn::app {

namespace {

constexpr std::string_view kUsageLine = "Usage: vorn-desktop [--help | --version]\n";
constexpr int kUsageStatus = 2;

std::string helpText(const ProgramFacts& facts) {
  std::string text(kUsageLine);
  text += "Shows the " + std::string(facts.productName) + " cloud UI in a native window.\n\n";
  text += "Settings:\n";
  text += "  " + std::string(kDesktopUrlVariable) +
          "  environment: the address to open instead of the built-in one\n";
  text += "  VORN_CLOUD_HOST   build time: the host of the built-in address, here " +
          std::string(facts.cloudHost) + "\n";
  return text;
}

std::string refusal(std::string_view argument) {
  return "vorn-desktop: unexpected argument '" + std::string(argument) + "'\n" +
         std::string(kUsageLine);
}

}  // namespace

CommandLineOutcome interpretCommandLine(std::span<const std::string_view> arguments,
                                        const ProgramFacts& facts) {
  using Action = CommandLineOutcome::Action;
  if (arguments.empty()) return {};
  if (arguments.size() == 1 && arguments[0] == "--version") {
    return {Action::Answer, 0,
            std::string(facts.productName) + " " + std::string(facts.version) + "\n"};
  }
  if (arguments.size() == 1 && arguments[0] == "--help") {
    return {Action::Answer, 0, helpText(facts)};
  }
  // Name the first argument that is not a lone --help or --version.
  std::string_view unknown = arguments[0];
  if (unknown == "--version" || unknown == "--help") unknown = arguments[1];
  return {Action::Refuse, kUsageStatus, refusal(unknown)};
}

ProgramFacts builtProgramFacts() {
  return ProgramFacts{
      .productName = config::productName(),
      .version = config::packageVersion(),
      .cloudHost = VORN_CLOUD_HOST,
  };
}

}  // namespace vorn::app
