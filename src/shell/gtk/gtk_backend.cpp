// The GTK backend as the program picks it: createBackend() of this build.

#include <pango/pangocairo.h>

#include "build_config.h"
#include "shell/backend.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/gtk/webview/web_context.h"
#include "support/system_name.h"

namespace vorn::shell {
namespace {

class GtkBackend final : public Backend {
 public:
  // The environment is settled while this is the only thread. Creating the
  // font map then starts fontconfig's scan on a thread of its own; begun
  // here, it overlaps the configuration and the engine's start instead of
  // holding up the first window's layout.
  GtkBackend() {
    gtk::keepLoopbackOffProxies();
    pango_cairo_font_map_get_default();
  }

  const PlatformFacts& facts() const override { return facts_; }
  std::unique_ptr<Shell> createShell(ShellSettings settings) override {
    return gtk::createGtkShell(std::move(settings));
  }

 private:
  PlatformFacts facts_ = gtk::gtkPlatformFacts();
};

}  // namespace

namespace gtk {

PlatformFacts gtkPlatformFacts() {
  return PlatformFacts{
      .osName = std::string(support::systemName()),
      .resourceDir = VORN_RESOURCE_DIR,
      .baseDirs = support::systemBaseDirs,
  };
}

}  // namespace gtk

std::unique_ptr<Backend> createBackend() {
  return std::make_unique<GtkBackend>();
}

}  // namespace vorn::shell
