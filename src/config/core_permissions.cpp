// The permission tables of the core modules: for every command an "allow-"
// and a "deny-" entry, and a default group per module.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "config/capability_set.h"

namespace vorn::config {
namespace {

// One row of the command table. The views refer to string literals, so they stay valid for the
// whole run.
struct ModuleCommands {
  std::string_view key;
  // Commands of the default group, in the group's order.
  std::vector<std::string_view> defaults;
  // These commands get allow and deny entries too, but a declaration has to name them one by one
  // to grant them.
  std::vector<std::string_view> others;
};

// The single source for module keys and command names; entries and default groups are both derived
// from it. Moving a command from the second list to the first grants it to every declaration that
// uses the module's default group or "core:default".
const std::vector<ModuleCommands>& moduleCommands() {
  // Built on the first call and shared afterwards; the language makes that first initialization
  // happen once even with several threads.
  static const std::vector<ModuleCommands> table = {
      {"core:app",
       {"version", "name", "kovra_version", "identifier", "bundle_type", "register_listener",
        "remove_listener", "supports_multiple_windows"},
       {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
        "remove_data_store", "set_app_theme", "set_dock_visibility"}},
      {"core:event", {"listen", "unlisten", "emit", "emit_to"}, {}},
      {"core:image", {"new", "from_bytes", "from_path", "rgba", "size"}, {}},
      {"core:menu",
       {"new",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "get",
        "popup",
        "create_default",
        "set_as_app_menu",
        "set_as_window_menu",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "set_accelerator",
        "set_as_windows_menu_for_nsapp",
        "set_as_help_menu_for_nsapp",
        "is_checked",
        "set_checked",
        "set_icon"},
       {}},
      {"core:path",
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"},
       {}},
      {"core:resources", {"close"}, {}},
      {"core:tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
        "set_show_menu_on_left_click"},
       {}},
      {"core:webview",
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"},
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
        "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
        "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
        "webview_hide", "webview_show"}},
      {"core:window",
       {"get_all_windows",    "scale_factor",
        "inner_position",     "outer_position",
        "inner_size",         "outer_size",
        "is_fullscreen",      "is_minimized",
        "is_maximized",       "is_focused",
        "is_decorated",       "is_resizable",
        "is_maximizable",     "is_minimizable",
        "is_closable",        "is_visible",
        "is_enabled",         "title",
        "current_monitor",    "primary_monitor",
        "monitor_from_point", "available_monitors",
        "cursor_position",    "theme",
        "is_always_on_top",   "activity_name",
        "scene_identifier",   "internal_toggle_maximize"},
       {"center",
        "close",
        "create",
        "destroy",
        "hide",
        "maximize",
        "minimize",
        "request_user_attention",
        "set_always_on_bottom",
        "set_always_on_top",
        "set_background_color",
        "set_badge_count",
        "set_badge_label",
        "set_closable",
        "set_content_protected",
        "set_cursor_grab",
        "set_cursor_icon",
        "set_cursor_position",
        "set_cursor_visible",
        "set_decorations",
        "set_effects",
        "set_enabled",
        "set_focus",
        "set_focusable",
        "set_fullscreen",
        "set_icon",
        "set_ignore_cursor_events",
        "set_max_size",
        "set_maximizable",
        "set_min_size",
        "set_minimizable",
        "set_overlay_icon",
        "set_position",
        "set_progress_bar",
        "set_resizable",
        "set_shadow",
        "set_simple_fullscreen",
        "set_size",
        "set_size_constraints",
        "set_skip_taskbar",
        "set_theme",
        "set_title",
        "set_title_bar_style",
        "set_visible_on_all_workspaces",
        "show",
        "start_dragging",
        "start_resize_dragging",
        "toggle_maximize",
        "unmaximize",
        "unminimize"}},
  };
  return table;
}

// "set_app_theme" is granted as "set-app-theme".
std::string permissionSuffix(std::string_view command) {
  // Works on a copy, because the command itself keeps its underscores for the bridge key. Two
  // commands that differ only in '_' and '-' would end up with the same permission name.
  std::string suffix(command);
  std::ranges::replace(suffix, '_', '-');
  return suffix;
}

// Derives a module's permissions from its row. Each command yields two entries, so the 15 commands
// of core:app give 30, while the default group lists the allow names of its 8 defaults. Group
// members and entry keys go through the same permissionSuffix, which keeps them matching; a member
// without an entry would make the expansion fail with "unknown permission".
ModulePermissions buildModule(const ModuleCommands& module) {
  ModulePermissions permissions;
  PermissionGroup group{.identifier = "default", .members = {}};
  for (std::string_view command : module.defaults) {
    // Members carry no module prefix. The expander adds it because the name has no colon.
    group.members.push_back("allow-" + permissionSuffix(command));
  }
  permissions.defaultGroup = std::move(group);

  // The permission name uses dashes and the stored command keeps its original spelling.
  // "set_title" is entered as "allow-set-title", whose allow list holds "set_title", and for
  // core:window that becomes the key "plugin:window|set_title".
  auto addEntries = [&](std::string_view command) {
    std::string allow = "allow-" + permissionSuffix(command);
    std::string deny = "deny-" + permissionSuffix(command);
    // emplace leaves an existing entry alone, so a command listed twice in a row of the table does
    // no harm.
    permissions.entries.emplace(
        allow, PermissionEntry{.identifier = allow, .allow = {std::string(command)}, .deny = {}});
    permissions.entries.emplace(
        deny, PermissionEntry{.identifier = deny, .allow = {}, .deny = {std::string(command)}});
  };
  // Defaults need entries as well, since the group holds just their names.
  std::ranges::for_each(module.defaults, addEntries);
  std::ranges::for_each(module.others, addEntries);
  return permissions;
}

// The "core" key holds no commands; its default group gathers the module
// default groups.
ModulePermissions buildCoreGroup() {
  ModulePermissions core;
  // Members are full identifiers with a colon, so the expander follows them into other modules
  // instead of looking under "core". A module added to the command table joins "core:default" only
  // when its default group is also named here. Starting from "core:default", a command's entry is
  // reached at depth 2, well inside the expander's limit.
  core.defaultGroup = PermissionGroup{
      .identifier = "default",
      .members = {"core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"}};
  return core;
}

}  // namespace

ModuleTable coreModuleTables() {
  ModuleTable modules;
  // "core" lacks the "core:" prefix that commandKey looks for, so a command entered under it would
  // get a bare name. Keeping its entries empty avoids that.
  modules.emplace("core", buildCoreGroup());
  for (const ModuleCommands& module : moduleCommands()) {
    // Keys have to be unique in the command table, because emplace would silently drop a second
    // row with the same key.
    modules.emplace(std::string(module.key), buildModule(module));
  }
  return modules;
}

}  // namespace vorn::config
