#pragma once
// What the program does with its arguments. They are read before anything
// else starts, so --version and --help need no display.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn::app {

// A link given on the command line and the address it maps to.
struct StartLink {
  std::string link;     // as given; a running instance maps it again
  std::string address;  // of the cloud origin
};

// Run: start the program, on `link` when one was given and maps; `text` is
// then a refusal line for standard error (a link that opens nothing) or
// empty. Otherwise print `text` to standard output (Answer) or standard
// error (Refuse) and exit with `status`.
struct CommandLineOutcome {
  enum class Action { Run, Answer, Refuse };
  Action action = Action::Run;
  int status = 0;
  std::string text;
  std::optional<StartLink> link;
};

struct ProgramFacts {
  std::string_view productName;  // "VORN"
  std::string_view version;      // "0.1.0"
  std::string_view cloudHost;    // the host of the built-in address
};

// The arguments after the program name. `desktopUrlValue` is
// VORN_DESKTOP_URL as read: with the cloud host it gives the cloud origin
// that links open in.
CommandLineOutcome interpretCommandLine(std::span<const std::string_view> arguments,
                                        const ProgramFacts& facts,
                                        std::optional<std::string_view> desktopUrlValue);

// The facts this build was made with.
ProgramFacts builtProgramFacts();

}  // namespace vorn::app
