#pragma once
// The desktop's colour-scheme preference, where the desktop has one (GNOME's
// interface setting): read at start and followed while the program runs.

#include <gio/gio.h>

#include <functional>

#include "shell/desktop/desktop_theme.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

class DesktopColourScheme {
 public:
  // `changed` hears the preference at once and after every change; not at
  // all where the desktop keeps none or no session bus would tell of changes.
  explicit DesktopColourScheme(std::function<void(ColourScheme)> changed);
  ~DesktopColourScheme();
  DesktopColourScheme(const DesktopColourScheme&) = delete;
  DesktopColourScheme& operator=(const DesktopColourScheme&) = delete;

 private:
  void onChanged(GSettings*, const char* key);
  void report();

  std::function<void(ColourScheme)> changed_;
  GObjectPtr<GSettings> settings_;
};

}  // namespace vorn::shell::gtk
