#pragma once
// The desktop's colour-scheme preference, where the desktop has one: GNOME's
// interface setting where its schema is installed, otherwise the desktop's
// settings portal. Read at start and followed while the program runs.

#include <gio/gio.h>

#include <functional>

#include "shell/desktop/desktop_theme.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

class DesktopColourScheme {
 public:
  // `changed` hears the preference once known and after every change; not at
  // all where the desktop keeps none or no session bus would tell of changes.
  explicit DesktopColourScheme(std::function<void(ColourScheme)> changed);
  ~DesktopColourScheme();
  DesktopColourScheme(const DesktopColourScheme&) = delete;
  DesktopColourScheme& operator=(const DesktopColourScheme&) = delete;

 private:
  void onSettingChanged(GSettings*, const char* key);
  void reportSetting();

  void askPortal();
  static void onPortalReady(GObject*, GAsyncResult* result, gpointer self);
  static void onPortalRead(GObject* proxy, GAsyncResult* result, gpointer self);
  void onPortalSignal(GDBusProxy*, const gchar* sender, const gchar* signal, GVariant* parameters);
  void reportPortalValue(GVariant* value);

  std::function<void(ColourScheme)> changed_;
  GObjectPtr<GSettings> settings_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusProxy> portal_;
  bool readOneFailed_ = false;
};

}  // namespace vorn::shell::gtk
