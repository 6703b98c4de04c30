/*
 * Gives each session-ending signal a GLib main loop source, so the callback runs as ordinary code
 * and not inside a signal handler.
 */
#include "shell/gtk/desktop/gtk_session_end.h"

#include <glib-unix.h>

#include <array>
#include <csignal>
#include <memory>

namespace vorn::shell::gtk {
namespace {

constexpr std::array<int, 3> kSessionEndSignals{SIGTERM, SIGINT, SIGHUP};

gboolean onSignal(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_CONTINUE;
}

void freeQuit(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void quitOnSessionEndSignals(std::function<void()> quit) {
  for (int signal : kSessionEndSignals) {
    // Each source owns its copy of `quit`; freeQuit would delete a shared one more than once.
    g_unix_signal_add_full(G_PRIORITY_DEFAULT, signal, onSignal, new std::function<void()>(quit),
                           freeQuit);
  }
}

}  // namespace vorn::shell::gtk
