/*
 * Picks one source at construction and passes its values to changed_: the interface setting if its
 * schema has the key, otherwise the portal, through a chain of asynchronous calls. The setting is
 * reported from inside the constructor, the portal's answer later from the main loop, so the
 * callback must be ready for use before construction. Portal calls carry a bare pointer to this
 * object, so the destructor cancels them and their callbacks check for that before using it.
 */
#include "shell/gtk/desktop/desktop_colour_scheme.h"

#include <cstring>

#include "shell/gtk/desktop/session_bus.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kColourSchemeKey = "color-scheme";

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";

using VariantPtr = GlibOwned<GVariant, g_variant_unref>;

// The interface settings, if this system installs a schema with the key.
GSettings* interfaceSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
  if (!schema) return nullptr;
  // GSettings aborts the program over a missing schema or key, so both are looked up before the
  // settings object is made.
  GSettings* settings = g_settings_schema_has_key(schema, kColourSchemeKey)
                            ? g_settings_new_full(schema, nullptr, nullptr)
                            : nullptr;
  // The settings object holds its own reference, so this one is dropped whether or not the key was
  // found.
  g_settings_schema_unref(schema);
  return settings;
}

bool cancelled(const GErrorPtr& error) {
  return error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// Portals answer the older Read with the value wrapped once more.
VariantPtr unwrapped(GVariant* value) {
  // Takes a reference of its own, so the caller's value stays the caller's. A number in one
  // variant takes one round of the loop, in two variants two rounds.
  VariantPtr out(g_variant_ref(value));
  while (out && g_variant_is_of_type(out.get(), G_VARIANT_TYPE_VARIANT)) {
    out = VariantPtr(g_variant_get_variant(out.get()));
  }
  return out;
}

}  // namespace

DesktopColourScheme::DesktopColourScheme(std::function<void(ColourScheme)> changed)
    : changed_(std::move(changed)), cancellable_(adopt(g_cancellable_new())) {
  // Both tell of changes over the session bus; without one GLib would try
  // to start a bus of its own.
  if (!sessionBusPresent()) return;
  settings_ = adopt(interfaceSettings());
  if (!settings_) {
    askPortal();
    return;
  }
  // Connected before the first read: GSettings promises the signal only for a key that was read
  // while a handler was connected.
  connectSignal<&DesktopColourScheme::onSettingChanged>(settings_.get(), "changed::color-scheme",
                                                        this);
  reportSetting();
}

DesktopColourScheme::~DesktopColourScheme() {
  // Callbacks of cancelled calls still run, after this object is gone, and learn of it only from
  // the cancelled error.
  g_cancellable_cancel(cancellable_.get());
  if (settings_) g_signal_handlers_disconnect_by_data(settings_.get(), this);
  if (portal_) g_signal_handlers_disconnect_by_data(portal_.get(), this);
}

void DesktopColourScheme::onSettingChanged(GSettings*, const char*) {
  reportSetting();
}

void DesktopColourScheme::reportSetting() {
  const std::string name = takeString(g_settings_get_string(settings_.get(), kColourSchemeKey));
  changed_(colourSchemeFromName(name));
}

void DesktopColourScheme::askPortal() {
  g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr,
                           kPortal, kPortalPath, kPortalSettings, cancellable_.get(), onPortalReady,
                           this);
}

void DesktopColourScheme::onPortalReady(GObject*, GAsyncResult* result, gpointer data) {
  GErrorPtr error;
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, out(error));
  // Nothing above this check may use data, which can point to a destroyed object after a cancel.
  if (cancelled(error) || !proxy) return;
  auto* self = static_cast<DesktopColourScheme*>(data);
  self->portal_ = adopt(proxy);
  // Connected before the value is asked for, so a change during the call is heard too.
  connectSignal<&DesktopColourScheme::onPortalSignal>(proxy, "g-signal", self);
  g_dbus_proxy_call(proxy, "ReadOne", g_variant_new("(ss)", kAppearance, kColourSchemeKey),
                    G_DBUS_CALL_FLAGS_NONE, -1, self->cancellable_.get(), onPortalRead, self);
}

void DesktopColourScheme::onPortalRead(GObject* proxy, GAsyncResult* result, gpointer data) {
  GErrorPtr error;
  VariantPtr reply(g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), result, out(error)));
  if (cancelled(error)) return;
  auto* self = static_cast<DesktopColourScheme*>(data);
  if (!reply) {
    // A portal older than ReadOne has Read; no portal at all, nothing.
    if (self->readOneFailed_) return;
    self->readOneFailed_ = true;
    g_dbus_proxy_call(G_DBUS_PROXY(proxy), "Read",
                      g_variant_new("(ss)", kAppearance, kColourSchemeKey), G_DBUS_CALL_FLAGS_NONE,
                      -1, self->cancellable_.get(), onPortalRead, self);
    return;
  }
  // The reply is a tuple, and the value asked for is its first member.
  VariantPtr value(g_variant_get_child_value(reply.get(), 0));
  self->reportPortalValue(value.get());
}

void DesktopColourScheme::onPortalSignal(GDBusProxy*, const gchar*, const gchar* signal,
                                         GVariant* parameters) {
  // The type is checked first because g_variant_get needs a value that matches its format.
  if (std::strcmp(signal, "SettingChanged") != 0 ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
    return;
  }
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The two strings are borrowed from parameters and must not be freed; the value comes with a
  // reference, which held releases.
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  VariantPtr held(value);
  if (std::strcmp(space, kAppearance) == 0 && std::strcmp(key, kColourSchemeKey) == 0) {
    reportPortalValue(value);
  }
}

void DesktopColourScheme::reportPortalValue(GVariant* value) {
  VariantPtr plain = unwrapped(value);
  // A value of another type is dropped without a report, so the last preference reported stands.
  if (!plain || !g_variant_is_of_type(plain.get(), G_VARIANT_TYPE_UINT32)) return;
  changed_(colourSchemeFromPortal(g_variant_get_uint32(plain.get())));
}

}  // namespace vorn::shell::gtk
