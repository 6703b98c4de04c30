// vorn-desktop: shows the VORN cloud UI in a native window. Takes no
// arguments; the only run-time setting is VORN_DESKTOP_URL.

#include "app/startup.h"
#include "shell/gtk/gtk_shell.h"

int main() {
  return vorn::app::runApplication([](vorn::shell::ShellSettings settings) {
    return vorn::shell::gtk::createGtkShell(std::move(settings));
  });
}
