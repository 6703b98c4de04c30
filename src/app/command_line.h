#pragma once
// What the program does with its arguments. They are read before anything
// else starts, so --version and --help need no display.

#include <span>
#include <string>
#include <string_view>

namespace vorn::app {

// Run: no arguments, start the program as usual. Otherwise print `text` to
// standard output (Answer) or standard error (Refuse) and exit with `status`.
struct CommandLineOutcome {
  enum class Action { Run, Answer, Refuse };
  Action action = Action::Run;
  int status = 0;
  std::string text;
};

struct ProgramFacts {
  std::string_view productName;  // "VORN"
  std::string_view version;      // "0.1.0"
  std::string_view cloudHost;    // the host of the built-in address
};

// The arguments after the program name.
CommandLineOutcome interpretCommandLine(std::span<const std::string_view> arguments,
                                        const ProgramFacts& facts);

// The facts this build was made with.
ProgramFacts builtProgramFacts();

}  // namespace vorn::app
