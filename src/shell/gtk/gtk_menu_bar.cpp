#include "shell/gtk/gtk_menu_bar.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/about_dialog.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/gtk_window.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/menu_dump.h"
#include "shell/gtk/menu_keys.h"
#include "shell/liveness.h"
#include "shell/menu/mnemonic.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {
namespace {

using menu::ItemKind;
using menu::MenuItem;
using menu::MenuItemPtr;
using menu::PredefinedAction;

constexpr const char* kMenuBarKey = "vorn-menu-bar";

// The engine's editing command behind each standard editing item.
const char* editingCommand(PredefinedAction action) {
  switch (action) {
    case PredefinedAction::Undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case PredefinedAction::Redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    case PredefinedAction::Cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case PredefinedAction::Copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case PredefinedAction::Paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case PredefinedAction::SelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default:
      return nullptr;
  }
}

// One window's menu bar: the box that stacks it over the window's content,
// the widgets built from the model, and their shortcuts.
class WindowMenuBar {
 public:
  WindowMenuBar(GtkShellWindow& window, MenuEvents& events);
  ~WindowMenuBar();
  WindowMenuBar(const WindowMenuBar&) = delete;
  WindowMenuBar& operator=(const WindowMenuBar&) = delete;

  static WindowMenuBar* of(GtkWindow* window) {
    return static_cast<WindowMenuBar*>(g_object_get_data(G_OBJECT(window), kMenuBarKey));
  }

  void show(const MenuBar& bar);
  // Content made after the bar (the layer of a window made empty).
  void holdContent(GtkWidget* content) { gtk_box_pack_end(GTK_BOX(box_), content, TRUE, TRUE, 0); }

 private:
  // What an activated widget stands for.
  struct Binding {
    WindowMenuBar* owner;
    MenuItemPtr item;         // the model's item, or null for a window entry
    std::string windowLabel;  // the window a window entry raises
  };

  void wrapContent();
  gboolean onKeyPress(GtkWidget*, GdkEventKey* event);
  void onWindowDestroyed(GtkWidget*);

  void rebuild();
  void queueRebuild();
  void watch(const MenuItemPtr& item);
  GtkWidget* buildMenu(const MenuItemPtr& container, bool isBar);
  GtkWidget* buildItem(const MenuItemPtr& item);
  GtkWidget* labelledItem(const MenuItemPtr& item);
  void addShortcut(GtkWidget* widget, const std::optional<menu::Accelerator>& accelerator);
  Binding* bind(MenuItemPtr item, std::string windowLabel = {});
  static void onActivate(GtkMenuItem*, gpointer data);
  void activate(const Binding& binding);
  void perform(const MenuItem& item);
  void runEditingCommand(const char* command);
  WebKitWebView* focusedWebView();
  static void onWindowsMenuShown(GtkWidget* menu, gpointer self);
  void listWindows(GtkWidget* menu);

  GtkShellWindow& window_;
  MenuEvents& events_;
  GtkWidget* box_ = nullptr;
  GtkWidget* menuBar_ = nullptr;
  GObjectPtr<GtkAccelGroup> accels_;
  MenuBar bar_;
  std::vector<menu::Subscription> watches_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::vector<std::unique_ptr<Binding>> windowEntries_;
  std::vector<GtkWidget*> windowEntryWidgets_;
  std::vector<std::pair<guint, GdkModifierType>> boundKeys_;
  bool rebuildQueued_ = false;
  bool keysRouted_ = false;
  Liveness liveness_;
};

WindowMenuBar::WindowMenuBar(GtkShellWindow& window, MenuEvents& events)
    : window_(window), events_(events) {
  GtkWindow* gtkWindow = window_.gtkWindow();
  g_object_set_data(G_OBJECT(gtkWindow), kMenuBarKey, this);
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_show(box_);
  // Content made later (a window made without a web view) comes through
  // setWindowContent.
  wrapContent();
  connectSignal<&WindowMenuBar::onWindowDestroyed>(gtkWindow, "destroy", this);
}

WindowMenuBar::~WindowMenuBar() {
  watches_.clear();
}

void WindowMenuBar::wrapContent() {
  GtkWidget* window = GTK_WIDGET(window_.gtkWindow());
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
  // Moving the content drops the window's focus; the web view keeps it.
  auto focus = retain(gtk_window_get_focus(window_.gtkWindow()));
  if (content) {
    auto held = retain(content);
    gtk_container_remove(GTK_CONTAINER(window), content);
    gtk_box_pack_end(GTK_BOX(box_), content, TRUE, TRUE, 0);
  }
  gtk_container_add(GTK_CONTAINER(window), box_);
  if (focus) gtk_widget_grab_focus(focus.get());
}

void WindowMenuBar::onWindowDestroyed(GtkWidget* widget) {
  g_signal_handlers_disconnect_by_data(widget, this);
  g_object_set_data(G_OBJECT(widget), kMenuBarKey, nullptr);
  watches_.clear();
  // An item of this bar may be the one being activated right now.
  WindowMenuBar* self = this;
  postToMainContext([self] { delete self; });
}

// Keys go to the page first, as a focused web view's keys should; only what
// the page leaves unhandled reaches the menu's shortcuts. The engine answers
// asynchronously: it takes every key at first and, when the page did not
// handle it, sends the same key through the window again, when the web view
// lets it pass.
gboolean WindowMenuBar::onKeyPress(GtkWidget* widget, GdkEventKey* event) {
  GtkWindow* window = GTK_WINDOW(widget);
  GtkWidget* focus = gtk_window_get_focus(window);
  if (!focus || !WEBKIT_IS_WEB_VIEW(focus)) return FALSE;
  if (gtk_window_propagate_key_event(window, event)) return TRUE;

  if (gtk_window_activate_key(window, event)) return TRUE;
  // Handled here in every case: GTK's own handling would hand the key to the
  // web view once more.
  gtk_bindings_activate_event(G_OBJECT(window), event);
  return TRUE;
}

void WindowMenuBar::show(const MenuBar& bar) {
  bar_ = bar;
  rebuild();
}

void WindowMenuBar::watch(const MenuItemPtr& item) {
  watches_.push_back(item->subscribe([this] { queueRebuild(); }));
  for (const MenuItemPtr& child : item->items()) watch(child);
}

void WindowMenuBar::queueRebuild() {
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  postToMainContext([this, alive = liveness_.watch()] {
    if (!alive.alive()) return;
    rebuildQueued_ = false;
    if (!window_.isDestroyed()) rebuild();
  });
}

void WindowMenuBar::rebuild() {
  GtkWindow* window = window_.gtkWindow();
  GtkWidget* old = menuBar_;
  if (accels_) gtk_window_remove_accel_group(window, accels_.get());
  accels_ = adopt(gtk_accel_group_new());
  gtk_window_add_accel_group(window, accels_.get());
  watches_.clear();
  boundKeys_.clear();
  windowEntryWidgets_.clear();
  // Bindings of the old widgets stay until those widgets are gone.
  std::vector<std::unique_ptr<Binding>> oldBindings = std::move(bindings_);
  bindings_.clear();

  menuBar_ = nullptr;
  if (bar_.menu) {
    watch(bar_.menu);
    menuBar_ = buildMenu(bar_.menu, true);
    gtk_box_pack_start(GTK_BOX(box_), menuBar_, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(box_), menuBar_, 0);
    gtk_widget_show_all(menuBar_);
  }
  // The new bar joins the window before the old leaves, so GTK's own window
  // key handler (F10) stays connected ahead of the one below.
  if (old) gtk_widget_destroy(old);
  if (menuBar_ && !keysRouted_) {
    keysRouted_ = true;
    connectSignal<&WindowMenuBar::onKeyPress>(window, "key-press-event", this);
  }
  postToMainContext([moved = std::make_shared<decltype(oldBindings)>(std::move(oldBindings))] {});
  if (menuBar_) dumpMenuBar(window_.label(), menuBar_);
}

GtkWidget* WindowMenuBar::buildMenu(const MenuItemPtr& container, bool isBar) {
  GtkWidget* shell = isBar ? gtk_menu_bar_new() : gtk_menu_new();
  if (!isBar) gtk_menu_set_accel_group(GTK_MENU(shell), accels_.get());
  bool lastWasSeparator = true;  // no separator at the top
  bool leftOut = false;
  for (const MenuItemPtr& item : container->items()) {
    if (item->action() && !shownOnThisDesktop(*item->action())) {
      leftOut = true;
      continue;
    }
    // A separator that only framed a left-out item goes with it.
    if (item->isSeparator() && lastWasSeparator && leftOut) continue;
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), buildItem(item));
    lastWasSeparator = item->isSeparator();
    leftOut = false;
  }
  if (!isBar && container == bar_.windowsMenu) {
    g_signal_connect(shell, "show", G_CALLBACK(&WindowMenuBar::onWindowsMenuShown), this);
  }
  return shell;
}

GtkWidget* WindowMenuBar::buildItem(const MenuItemPtr& item) {
  if (item->isSeparator()) return gtk_separator_menu_item_new();
  GtkWidget* widget = labelledItem(item);
  gtk_widget_set_sensitive(widget, item->enabled());
  if (item->isContainer()) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), buildMenu(item, false));
    return widget;
  }
  const auto shortcut = item->action() ? standardShortcut(*item->action()) : item->accelerator();
  addShortcut(widget, shortcut);
  g_signal_connect(widget, "activate", G_CALLBACK(&WindowMenuBar::onActivate), bind(item));
  return widget;
}

GtkWidget* WindowMenuBar::labelledItem(const MenuItemPtr& item) {
  const std::string text = menu::underlinedText(item->text());
  if (item->kind() != ItemKind::Check) return gtk_menu_item_new_with_mnemonic(text.c_str());
  GtkWidget* check = gtk_check_menu_item_new_with_mnemonic(text.c_str());
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(check), item->checked());
  return check;
}

void WindowMenuBar::addShortcut(GtkWidget* widget,
                                const std::optional<menu::Accelerator>& accelerator) {
  if (!accelerator) return;
  const auto shortcut = gdkShortcut(*accelerator);
  if (!shortcut) return;
  const std::pair key{shortcut->key, shortcut->modifiers};
  if (std::ranges::find(boundKeys_, key) != boundKeys_.end()) {
    // Shown again (Close Window sits in two menus) but bound once, so one
    // key press is one action.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), shortcut->key, shortcut->modifiers);
    return;
  }
  boundKeys_.push_back(key);
  gtk_widget_add_accelerator(widget, "activate", accels_.get(), shortcut->key, shortcut->modifiers,
                             GTK_ACCEL_VISIBLE);
}

WindowMenuBar::Binding* WindowMenuBar::bind(MenuItemPtr item, std::string windowLabel) {
  auto& list = item ? bindings_ : windowEntries_;
  list.push_back(std::make_unique<Binding>(Binding{this, std::move(item), std::move(windowLabel)}));
  return list.back().get();
}

void WindowMenuBar::onActivate(GtkMenuItem*, gpointer data) {
  const auto* binding = static_cast<const Binding*>(data);
  binding->owner->activate(*binding);
}

void WindowMenuBar::activate(const Binding& binding) {
  if (!binding.item) {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* each = toplevels; each; each = each->next) {
      GtkShellWindow* window = GtkShellWindow::from(GTK_WIDGET(each->data));
      if (window && !window->isDestroyed() && window->label() == binding.windowLabel) {
        window->perform(WindowAction::Focus);
        break;
      }
    }
    g_list_free(toplevels);
    return;
  }
  if (binding.item->kind() == ItemKind::Predefined) perform(*binding.item);
}

void WindowMenuBar::perform(const MenuItem& item) {
  const PredefinedAction action = *item.action();
  if (const char* command = editingCommand(action)) return runEditingCommand(command);
  if (action == PredefinedAction::About) {
    GtkWidget* dialog =
        showAboutDialog(window_.gtkWindow(), item.about().value_or(menu::AboutInfo{}));
    dumpAboutDialog(dialog);
    return;
  }
  events_.standardAction(window_, action);
}

WebKitWebView* WindowMenuBar::focusedWebView() {
  GtkWidget* focus = gtk_window_get_focus(window_.gtkWindow());
  if (focus && WEBKIT_IS_WEB_VIEW(focus)) return WEBKIT_WEB_VIEW(focus);
  // No web view has the focus yet: the one that fills the window.
  for (const auto& view : window_.hosted()) {
    if (view->fillsWindow()) return WEBKIT_WEB_VIEW(view->widget());
  }
  return nullptr;
}

void WindowMenuBar::runEditingCommand(const char* command) {
  if (WebKitWebView* view = focusedWebView())
    webkit_web_view_execute_editing_command(view, command);
}

void WindowMenuBar::onWindowsMenuShown(GtkWidget* menu, gpointer self) {
  static_cast<WindowMenuBar*>(self)->listWindows(menu);
}

// The open windows follow the menu's own items, each raising its window.
void WindowMenuBar::listWindows(GtkWidget* menu) {
  for (GtkWidget* widget : windowEntryWidgets_) gtk_widget_destroy(widget);
  windowEntryWidgets_.clear();
  auto oldEntries = std::make_shared<decltype(windowEntries_)>(std::move(windowEntries_));
  windowEntries_.clear();
  postToMainContext([oldEntries] {});

  GList* toplevels = gtk_window_list_toplevels();
  for (GList* each = toplevels; each; each = each->next) {
    GtkShellWindow* window = GtkShellWindow::from(GTK_WIDGET(each->data));
    if (!window || window->isDestroyed() || !gtk_widget_get_visible(GTK_WIDGET(each->data))) {
      continue;
    }
    if (windowEntryWidgets_.empty()) {
      windowEntryWidgets_.push_back(gtk_separator_menu_item_new());
    }
    const gchar* title = gtk_window_get_title(window->gtkWindow());
    GtkWidget* entry = gtk_menu_item_new_with_label(title ? title : window->label().c_str());
    g_signal_connect(entry, "activate", G_CALLBACK(&WindowMenuBar::onActivate),
                     bind(nullptr, window->label()));
    windowEntryWidgets_.push_back(entry);
  }
  g_list_free(toplevels);
  for (GtkWidget* widget : windowEntryWidgets_) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    gtk_widget_show(widget);
  }
  dumpOpenedMenu(window_.label(), menu);
}

}  // namespace

void GtkMenuHost::showMenuBar(Window& window, const MenuBar& bar, MenuEvents& events) {
  assertUiThread();
  auto& shellWindow = static_cast<GtkShellWindow&>(window);
  if (shellWindow.isDestroyed()) return;
  WindowMenuBar* menuBar = WindowMenuBar::of(shellWindow.gtkWindow());
  if (!menuBar) menuBar = new WindowMenuBar(shellWindow, events);  // freed with the window
  menuBar->show(bar);
}

void setWindowContent(GtkWindow* window, GtkWidget* content) {
  if (WindowMenuBar* bar = WindowMenuBar::of(window)) {
    bar->holdContent(content);
  } else {
    gtk_container_add(GTK_CONTAINER(window), content);
  }
}

}  // namespace vorn::shell::gtk
