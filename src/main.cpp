// vorn-desktop: shows the VORN cloud UI in a native window. Without arguments
// it starts; with a link it starts on the place the link names (or hands the
// link to the running instance); --version and --help answer and exit;
// anything else is refused. The only run-time setting is VORN_DESKTOP_URL.

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/setup_hook.h"
#include "app/startup.h"
#include "shell/backend.h"

int main(int argc, char** argv) {
  // Before GTK: these answers need no display.
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto desktopUrl = vorn::app::readDesktopUrlVariable();
  auto outcome =
      vorn::app::interpretCommandLine(arguments, vorn::app::builtProgramFacts(), desktopUrl);
  if (outcome.action != vorn::app::CommandLineOutcome::Action::Run) {
    std::FILE* out =
        outcome.action == vorn::app::CommandLineOutcome::Action::Answer ? stdout : stderr;
    std::fputs(outcome.text.c_str(), out);
    return outcome.status;
  }
  // A refused link opens nothing; the program starts (or comes forward) as without it.
  std::fputs(outcome.text.c_str(), stderr);
  auto backend = vorn::shell::createBackend();
  return vorn::app::runApplication(*backend, std::move(outcome.link));
}
