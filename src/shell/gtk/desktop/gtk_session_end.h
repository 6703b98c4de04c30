#pragma once
// The signals that end a desktop session or a terminal run (SIGTERM, SIGINT,
// SIGHUP) end the program as Quit does, from the main loop, instead of
// killing it where it stands.

#include <functional>

namespace vorn::shell::gtk {

// `quit` runs on the main loop once per signal received.
void quitOnSessionEndSignals(std::function<void()> quit);

}  // namespace vorn::shell::gtk
