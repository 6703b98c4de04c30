#include "shell/gtk/desktop/desktop_colour_scheme.h"

#include "shell/gtk/desktop/session_bus.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kColourSchemeKey = "color-scheme";

// The interface settings, if this system installs a schema with the key.
GSettings* interfaceSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
  if (!schema) return nullptr;
  GSettings* settings = g_settings_schema_has_key(schema, kColourSchemeKey)
                            ? g_settings_new_full(schema, nullptr, nullptr)
                            : nullptr;
  g_settings_schema_unref(schema);
  return settings;
}

}  // namespace

DesktopColourScheme::DesktopColourScheme(std::function<void(ColourScheme)> changed)
    : changed_(std::move(changed)) {
  // The settings store tells of changes over the session bus; without one
  // GLib would try to start a bus of its own.
  if (!sessionBusPresent()) return;
  settings_ = adopt(interfaceSettings());
  if (!settings_) return;
  connectSignal<&DesktopColourScheme::onChanged>(settings_.get(), "changed::color-scheme", this);
  report();
}

DesktopColourScheme::~DesktopColourScheme() {
  if (settings_) g_signal_handlers_disconnect_by_data(settings_.get(), this);
}

void DesktopColourScheme::onChanged(GSettings*, const char*) {
  report();
}

void DesktopColourScheme::report() {
  const std::string name = takeString(g_settings_get_string(settings_.get(), kColourSchemeKey));
  changed_(colourSchemeFromName(name));
}

}  // namespace vorn::shell::gtk
