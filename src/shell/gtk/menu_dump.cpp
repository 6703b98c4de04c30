/*
 * Appends one JSON object per line to the file named by an environment variable, describing menus,
 * the about dialog and permission questions as the GTK widgets hold them. The public dump
 * functions return before touching a widget when the variable is unset; otherwise they build a
 * record tagged with "event" and pass it to write. Menus go through itemsJson, which calls itself
 * for submenus.
 */
#include "shell/gtk/menu_dump.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

using Json = nlohmann::json;

const char* dumpPath() {
  return std::getenv("VORN_MENU_DUMP");
}

void write(const Json& line) {
  const char* path = dumpPath();
  // An empty value counts as off, as in menuDumpWanted; the dump functions themselves test only
  // for null.
  if (!path || !*path) return;
  // The temporary stream closes at the end of the statement, so each record is flushed before the
  // next one is appended.
  std::ofstream(path, std::ios::app) << line.dump() << '\n';
}

// The shortcut bound to the item, or the one its label shows without a
// binding of its own.
std::string shortcutText(GtkWidget* item) {
  guint key = 0;
  GdkModifierType modifiers{};
  GList* closures = gtk_widget_list_accel_closures(item);
  // Key 0 means nothing found yet, so the loop ends at the first closure that yields a key.
  for (GList* each = closures; each && key == 0; each = each->next) {
    auto* closure = static_cast<GClosure*>(each->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    // The closure itself is passed as the search data and matched by pointer; the plus sign turns
    // the lambda into the plain function pointer GTK expects.
    const auto sameClosure = +[](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean {
      return candidate == wanted;
    };
    if (GtkAccelKey* found = group ? gtk_accel_group_find(group, sameClosure, closure) : nullptr) {
      key = found->accel_key;
      modifiers = found->accel_mods;
    }
  }
  // Frees the list cells only; the closures are not ours.
  g_list_free(closures);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
  if (key == 0 && child && GTK_IS_ACCEL_LABEL(child)) {
    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(child), &key, &modifiers);
  }
  if (key == 0) return {};
  return takeString(gtk_accelerator_get_label(key, modifiers));
}

Json itemJson(GtkWidget* item) {
  // Tested first because a separator is a GtkMenuItem too and would otherwise be recorded as an
  // item with an empty label.
  if (GTK_IS_SEPARATOR_MENU_ITEM(item)) return {{"separator", true}};
  const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
  // The label keeps its underscores; "mnemonic" tells whether they mark an access key. "enabled"
  // is the item's own flag, whatever the state of its parents.
  Json out = {{"label", label ? label : ""},
              {"mnemonic", bool(gtk_menu_item_get_use_underline(GTK_MENU_ITEM(item)))},
              {"shortcut", shortcutText(item)},
              {"enabled", bool(gtk_widget_get_sensitive(item))}};
  // Radio items derive from check items, so they get "checked" as well; plain items lack the key.
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    out["checked"] = bool(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
  }
  return out;
}

Json itemsJson(GtkWidget* shell) {
  Json items = Json::array();
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* each = children; each; each = each->next) {
    auto* item = GTK_WIDGET(each->data);
    Json entry = itemJson(item);
    if (GTK_IS_MENU_ITEM(item)) {
      // An item without a submenu has no "items" key, while an empty submenu gives an empty array.
      if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) {
        entry["items"] = itemsJson(submenu);
      }
    }
    items.push_back(std::move(entry));
  }
  g_list_free(children);
  return items;
}

}  // namespace

void dumpMenuBar(const std::string& windowLabel, GtkWidget* menuBar) {
  if (!dumpPath()) return;
  write({{"event", "menuBar"}, {"window", windowLabel}, {"menus", itemsJson(menuBar)}});
}

void dumpOpenedMenu(const std::string& windowLabel, GtkWidget* menu) {
  if (!dumpPath()) return;
  write({{"event", "menuOpened"}, {"window", windowLabel}, {"items", itemsJson(menu)}});
}

void dumpContextMenu(const std::string& windowLabel, GtkWidget* menu) {
  if (!dumpPath()) return;
  write({{"event", "contextMenu"}, {"window", windowLabel}, {"items", itemsJson(menu)}});
}

// Lets a caller skip the work of arranging a later dump, as the context menu does.
bool menuDumpWanted() {
  const char* path = dumpPath();
  return path && *path;
}

void dumpAboutDialog(GtkWidget* dialog) {
  if (!dumpPath()) return;
  auto* about = GTK_ABOUT_DIALOG(dialog);
  // GTK returns null for unset properties, which must not reach the JSON string constructor.
  const gchar* name = gtk_about_dialog_get_program_name(about);
  const gchar* version = gtk_about_dialog_get_version(about);
  write(
      {{"event", "about"},
       {"programName", name ? name : ""},
       {"version", version ? version : ""},
       {"title",
        gtk_window_get_title(GTK_WINDOW(dialog)) ? gtk_window_get_title(GTK_WINDOW(dialog)) : ""}});
}

namespace {

std::string textOf(const gchar* text) {
  return text ? text : "";
}

std::string buttonLabel(GtkWidget* dialog, gint response) {
  // Null when no button carries this response; the label is then recorded as empty.
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
  return button ? textOf(gtk_button_get_label(GTK_BUTTON(button))) : "";
}

}  // namespace

void dumpPermissionQuestion(GtkWidget* dialog, GtkWidget* remember) {
  if (!dumpPath()) return;
  GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  gchar* text = nullptr;
  // Reading the property yields a new copy of the string, which takeString receives below.
  g_object_get(dialog, "text", &text, nullptr);
  // The buttons are written as an array, Deny before Allow, with the underscores of their labels.
  write({{"event", "permissionQuestion"},
         {"title", textOf(gtk_window_get_title(GTK_WINDOW(dialog)))},
         {"text", takeString(text)},
         {"remember", textOf(gtk_button_get_label(GTK_BUTTON(remember)))},
         {"buttons",
          {buttonLabel(dialog, GTK_RESPONSE_REJECT), buttonLabel(dialog, GTK_RESPONSE_ACCEPT)}},
         {"modal", bool(gtk_window_get_modal(GTK_WINDOW(dialog)))},
         {"parent", parent ? textOf(gtk_window_get_title(parent)) : ""}});
}

}  // namespace vorn::shell::gtk
