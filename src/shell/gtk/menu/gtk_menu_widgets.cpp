/*
 * Turns a container of the menu model into GTK widgets. build() makes the bar or menu and
 * buildItem() its entries, calling build() again for a submenu, so nested menus take the same path
 * at any depth. An entry that is neither submenu nor separator gets its shortcuts and a Binding,
 * whose address the "activate" signal carries to onActivate() and so to the `chosen` hook. The
 * signals hold raw pointers to this object and its bindings, so it must outlive them. Bound keys
 * are remembered for the object's life, not per build() call.
 */
#include "shell/gtk/menu/gtk_menu_widgets.h"

#include <algorithm>
#include <string>
#include <variant>

#include "shell/gtk/menu/menu_keys.h"
#include "shell/gtk/rgba_pixbuf.h"
#include "shell/menu/mnemonic.h"

namespace vorn::shell::gtk {
namespace {

using menu::ItemKind;
using menu::MenuItemPtr;

// A plain item's widget and the label that shows its text and shortcut.
struct LabelledItem {
  GtkWidget* widget;
  GtkWidget* label;
};

// A check item returns before its icon is looked at, so it shows none.
LabelledItem labelledItem(const menu::MenuItem& item) {
  const std::string text = menu::underlinedText(item.text());
  if (item.kind() == ItemKind::Check) {
    GtkWidget* check = gtk_check_menu_item_new_with_mnemonic(text.c_str());
    // Setting this can emit "activate"; buildItem() connects its handler later, so building a
    // checked item reports no choice.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(check), item.checked());
    return {check, gtk_bin_get_child(GTK_BIN(check))};
  }
  GtkWidget* image = menuIconImage(item);
  if (!image) {
    GtkWidget* plain = gtk_menu_item_new_with_mnemonic(text.c_str());
    return {plain, gtk_bin_get_child(GTK_BIN(plain))};
  }
  // The icon before the text, as desktop menus show them.
  GtkWidget* widget = gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* label = gtk_accel_label_new("");
  gtk_label_set_text_with_mnemonic(GTK_LABEL(label), text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  // A label made by hand is not tied to the item: this lets its mnemonic activate the item, and
  // the next call lets it show the item's accelerators.
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), widget);
  gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(widget), box);
  return {widget, label};
}

GtkWidget* pixbufImage(const RgbaImage& pixels) {
  auto pixbuf = pixbufFromRgba(pixels);
  if (!pixbuf) return nullptr;
  // Kept only if the lookup fails. Proportions are not preserved: with a 16 by 16 menu size, a 32
  // by 16 picture becomes 16 by 16.
  int width = 16;
  int height = 16;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &width, &height);
  if (gdk_pixbuf_get_width(pixbuf.get()) != width ||
      gdk_pixbuf_get_height(pixbuf.get()) != height) {
    pixbuf = adopt(gdk_pixbuf_scale_simple(pixbuf.get(), width, height, GDK_INTERP_BILINEAR));
  }
  return pixbuf ? gtk_image_new_from_pixbuf(pixbuf.get()) : nullptr;
}

}  // namespace

GtkWidget* menuIconImage(const menu::MenuItem& item) {
  const auto& icon = item.itemIcon();
  if (!icon) return nullptr;
  if (const auto* native = std::get_if<menu::NativeIcon>(&*icon)) {
    const std::string name(menu::themeIconName(*native));
    return gtk_image_new_from_icon_name(name.c_str(), GTK_ICON_SIZE_MENU);
  }
  return pixbufImage(std::get<RgbaImage>(*icon));
}

MenuWidgets::MenuWidgets(Hooks hooks) : hooks_(std::move(hooks)) {}

MenuWidgets::~MenuWidgets() = default;

GtkWidget* MenuWidgets::build(const MenuItemPtr& container, bool asBar, GtkAccelGroup* accels) {
  GtkWidget* shell = asBar ? gtk_menu_bar_new() : gtk_menu_new();
  if (!asBar && accels) gtk_menu_set_accel_group(GTK_MENU(shell), accels);
  bool lastWasSeparator = true;  // no separator at the top
  bool leftOut = false;
  // For A, separator, left-out item, separator, B the second separator is dropped, because the
  // last widget appended was a separator and an item has been left out since: the menu reads A,
  // separator, B. Two separators adjacent in the model both stay.
  for (const MenuItemPtr& item : container->items()) {
    if (item->action() && !shownOnThisDesktop(*item->action())) {
      leftOut = true;
      continue;
    }
    // A separator that only framed a left-out item goes with it.
    if (item->isSeparator() && lastWasSeparator && leftOut) continue;
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), buildItem(item, accels));
    lastWasSeparator = item->isSeparator();
    leftOut = false;
  }
  // Matches by identity, so the hook must name the very model object being built. An empty hook is
  // not connected, which is why onWindowsMenuShown() calls it unchecked.
  if (!asBar && container == hooks_.windowsMenu && hooks_.windowsMenuShown) {
    g_signal_connect(shell, "show", G_CALLBACK(&MenuWidgets::onWindowsMenuShown), this);
  }
  return shell;
}

GtkWidget* MenuWidgets::buildItem(const MenuItemPtr& item, GtkAccelGroup* accels) {
  if (item->isSeparator()) return gtk_separator_menu_item_new();
  const LabelledItem labelled = labelledItem(*item);
  gtk_widget_set_sensitive(labelled.widget, item->enabled());
  if (item->isContainer()) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(labelled.widget), build(item, false, accels));
    return labelled.widget;
  }
  // A standard item takes its shortcuts from standardShortcuts(); an accelerator set on the item
  // itself is not read.
  if (!item->action()) {
    addShortcut(labelled.widget, labelled.label, item->accelerator(), accels);
  } else {
    GtkWidget* label = labelled.label;  // shows the first
    for (const menu::Accelerator& shortcut : standardShortcuts(*item->action())) {
      addShortcut(labelled.widget, label, shortcut, accels);
      // Later ones are bound without being shown: Reload shows Ctrl+R, and F5 works unseen.
      label = nullptr;
    }
  }
  // Allocated one by one so that the address given to the signal stays valid when the vector
  // grows.
  bindings_.push_back(std::make_unique<Binding>(Binding{this, item}));
  g_signal_connect(labelled.widget, "activate", G_CALLBACK(&MenuWidgets::onActivate),
                   bindings_.back().get());
  return labelled.widget;
}

void MenuWidgets::addShortcut(GtkWidget* widget, GtkWidget* label,
                              const std::optional<menu::Accelerator>& accelerator,
                              GtkAccelGroup* accels) {
  if (!accelerator) return;
  const auto shortcut = gdkShortcut(*accelerator);
  if (!shortcut) return;
  const std::pair key{shortcut->key, shortcut->modifiers};
  if (!accels || std::ranges::find(boundKeys_, key) != boundKeys_.end()) {
    // Shown but bound once (Close Window sits in two menus), so one key
    // press is one action; a pop-up only shows its shortcuts.
    if (label && GTK_IS_ACCEL_LABEL(label)) {
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), shortcut->key, shortcut->modifiers);
    }
    return;
  }
  boundKeys_.push_back(key);
  gtk_widget_add_accelerator(widget, "activate", accels, shortcut->key, shortcut->modifiers,
                             label ? GTK_ACCEL_VISIBLE : GtkAccelFlags(0));
}

void MenuWidgets::onActivate(GtkMenuItem*, gpointer data) {
  const auto* binding = static_cast<const Binding*>(data);
  // The hook may rebuild the menus and free this binding: keep the item.
  MenuItemPtr item = binding->item;
  if (binding->owner->hooks_.chosen) binding->owner->hooks_.chosen(item);
}

void MenuWidgets::onWindowsMenuShown(GtkWidget* menu, gpointer self) {
  static_cast<MenuWidgets*>(self)->hooks_.windowsMenuShown(menu);
}

}  // namespace vorn::shell::gtk
