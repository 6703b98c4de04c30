/*
 * Records the state of menus and dialogs as JSON. A dump function returns at once when the
 * variable is unset; otherwise it reads the widgets into one object and hands it to write(), which
 * appends it as a line. For menus, itemsJson() walks the entries and calls itself for submenus,
 * while itemJson() gathers the fields of one entry through itemLabel(), iconText() and
 * shortcutText(). Nothing is kept between calls, so a line shows the widgets as they were at that
 * moment.
 */
#include "shell/gtk/menu/menu_dump.h"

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

// A variable set to an empty string gets past the callers' null check and stops here, so it counts
// as off.
void write(const Json& line) {
  const char* path = dumpPath();
  if (!path || !*path) return;
  // The stream lives for this statement only, so the line is flushed and the file closed before
  // returning. A file that can't be opened is passed over silently.
  std::ofstream(path, std::ios::app) << line.dump() << '\n';
}

// The label that shows the item's text: the item's child, or inside the
// box that also holds its icon.
GtkWidget* itemLabel(GtkWidget* item) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
  if (!child || GTK_IS_LABEL(child)) return child;
  GtkWidget* label = nullptr;
  if (GTK_IS_CONTAINER(child)) {
    GList* parts = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* each = parts; each && !label; each = each->next) {
      if (GTK_IS_LABEL(each->data)) label = GTK_WIDGET(each->data);
    }
    g_list_free(parts);
  }
  return label;
}

// What the item's icon shows: its theme name, or the size of its pixels.
std::string iconText(GtkWidget* item) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
  // An item without an icon has the label itself as its child, which is no container, so the text
  // stays empty.
  if (!child || !GTK_IS_CONTAINER(child)) return {};
  std::string text;
  GList* parts = gtk_container_get_children(GTK_CONTAINER(child));
  for (GList* each = parts; each && text.empty(); each = each->next) {
    if (!GTK_IS_IMAGE(each->data)) continue;
    auto* image = GTK_IMAGE(each->data);
    if (gtk_image_get_storage_type(image) == GTK_IMAGE_ICON_NAME) {
      const gchar* name = nullptr;
      gtk_image_get_icon_name(image, &name, nullptr);
      text = name ? name : "";
    } else if (GdkPixbuf* pixbuf = gtk_image_get_pixbuf(image)) {
      text = "pixels " + std::to_string(gdk_pixbuf_get_width(pixbuf)) + "x" +
             std::to_string(gdk_pixbuf_get_height(pixbuf));
    }
  }
  g_list_free(parts);
  return text;
}

// The shortcut bound to the item, or the one its label shows without a
// binding of its own.
std::string shortcutText(GtkWidget* item) {
  guint key = 0;
  GdkModifierType modifiers{};
  GList* closures = gtk_widget_list_accel_closures(item);
  for (GList* each = closures; each && key == 0; each = each->next) {
    auto* closure = static_cast<GClosure*>(each->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    // GTK takes a plain function pointer, so the lambda captures nothing and the wanted closure
    // comes in through the last argument.
    const auto sameClosure = +[](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean {
      return candidate == wanted;
    };
    if (GtkAccelKey* found = group ? gtk_accel_group_find(group, sameClosure, closure) : nullptr) {
      key = found->accel_key;
      modifiers = found->accel_mods;
    }
  }
  g_list_free(closures);
  GtkWidget* label = itemLabel(item);
  // The key is still 0 when the menu was built with no accelerator group, as pop-ups are, or when
  // another item already holds the shortcut.
  if (key == 0 && label && GTK_IS_ACCEL_LABEL(label)) {
    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &modifiers);
  }
  if (key == 0) return {};
  return takeString(gtk_accelerator_get_label(key, modifiers));
}

Json itemJson(GtkWidget* item) {
  if (GTK_IS_SEPARATOR_MENU_ITEM(item)) return {{"separator", true}};
  GtkWidget* labelWidget = itemLabel(item);
  // The raw text, with its mnemonic underlines: "_Open" stays "_Open".
  const gchar* label = labelWidget ? gtk_label_get_label(GTK_LABEL(labelWidget)) : nullptr;
  Json out = {{"label", label ? label : ""},
              {"mnemonic", labelWidget && gtk_label_get_use_underline(GTK_LABEL(labelWidget))},
              {"shortcut", shortcutText(item)},
              {"enabled", bool(gtk_widget_get_sensitive(item))}};
  // The field is absent on other items, so an unchecked item can be told from one that has no
  // check mark.
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    out["checked"] = bool(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
  }
  if (auto icon = iconText(item); !icon.empty()) out["icon"] = icon;
  return out;
}

Json itemsJson(GtkWidget* shell) {
  // Starts as an array so that an empty submenu is written as [] and not null.
  Json items = Json::array();
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* each = children; each; each = each->next) {
    auto* item = GTK_WIDGET(each->data);
    Json entry = itemJson(item);
    if (GTK_IS_MENU_ITEM(item)) {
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
  // The arguments of write() are evaluated before it runs, so without this test the whole widget
  // tree would be walked for nothing.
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

// Stricter than the dump functions' own test: false for an empty value too, as in write().
bool menuDumpWanted() {
  const char* path = dumpPath();
  return path && *path;
}

void dumpPopup(const std::string& windowLabel, GtkWidget* menu, int x, int y) {
  if (!dumpPath()) return;
  write({{"event", "popup"},
         {"window", windowLabel},
         {"x", x},
         {"y", y},
         {"items", itemsJson(menu)}});
}

void dumpAboutDialog(GtkWidget* dialog) {
  if (!dumpPath()) return;
  auto* about = GTK_ABOUT_DIALOG(dialog);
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

// Finds the button by its response, wherever it stands in the dialog; without such a button the
// text is empty.
std::string buttonLabel(GtkWidget* dialog, gint response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
  return button ? textOf(gtk_button_get_label(GTK_BUTTON(button))) : "";
}

}  // namespace

void dumpPermissionQuestion(GtkWidget* dialog, GtkWidget* remember) {
  if (!dumpPath()) return;
  GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  gchar* text = nullptr;
  // g_object_get() hands out a copy of the string that the caller must free, so it goes to
  // takeString().
  g_object_get(dialog, "text", &text, nullptr);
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
