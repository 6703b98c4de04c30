#include "shell/gtk/menu/gtk_menu_bar.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/menu/gtk_menu_actions.h"
#include "shell/gtk/menu/gtk_menu_widgets.h"
#include "shell/gtk/menu/gtk_popup_menu.h"
#include "shell/gtk/menu/menu_dump.h"
#include "shell/gtk/window/gtk_window.h"
#include "shell/liveness.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {
namespace {

using menu::ItemKind;
using menu::MenuItem;
using menu::MenuItemPtr;
using menu::PredefinedAction;

constexpr const char* kMenuBarKey = "vorn-menu-bar";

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
  // The widget of the content under the bar.
  GtkWidget* content() const;

 private:
  // A window entry of the Window menu: what it raises.
  struct WindowEntry {
    WindowMenuBar* owner;
    std::string windowLabel;
  };

  void wrapContent();
  gboolean onKeyPress(GtkWidget*, GdkEventKey* event);
  gboolean onWindowState(GtkWidget*, GdkEventWindowState* event);
  void showBarUnlessFullscreen();
  static gboolean shortcutsActive(GtkWidget*, guint, gpointer);
  void onWindowDestroyed(GtkWidget*);

  void rebuild();
  void queueRebuild();
  void watch(const MenuItemPtr& item);
  static void onWindowEntry(GtkMenuItem*, gpointer data);
  void listWindows(GtkWidget* menu);

  GtkShellWindow& window_;
  MenuEvents& events_;
  GtkWidget* box_ = nullptr;
  GtkWidget* menuBar_ = nullptr;
  GObjectPtr<GtkAccelGroup> accels_;
  MenuBar bar_;
  std::unique_ptr<MenuWidgets> widgets_;
  std::vector<menu::Subscription> watches_;
  std::vector<std::unique_ptr<WindowEntry>> windowEntries_;
  std::vector<GtkWidget*> windowEntryWidgets_;
  bool rebuildQueued_ = false;
  bool keysRouted_ = false;
  bool fullscreen_ = false;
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
  connectSignal<&WindowMenuBar::onWindowState>(gtkWindow, "window-state-event", this);
  if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(gtkWindow))) {
    fullscreen_ = gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN;
  }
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
// lets it pass. A script dialog that the web view shows over the page holds
// the focus inside it: its text field takes its editing keys first too.
gboolean WindowMenuBar::onKeyPress(GtkWidget* widget, GdkEventKey* event) {
  GtkWindow* window = GTK_WINDOW(widget);
  GtkWidget* focus = gtk_window_get_focus(window);
  if (!focus || !gtk_widget_get_ancestor(focus, WEBKIT_TYPE_WEB_VIEW)) return FALSE;
  if (gtk_window_propagate_key_event(window, event)) return TRUE;

  if (gtk_window_activate_key(window, event)) return TRUE;
  // Handled here in every case: GTK's own handling would hand the key to the
  // web view once more.
  gtk_bindings_activate_event(G_OBJECT(window), event);
  return TRUE;
}

// Full screen shows only the page: the bar steps aside while it lasts, and
// the content takes its room.
gboolean WindowMenuBar::onWindowState(GtkWidget*, GdkEventWindowState* event) {
  if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) {
    fullscreen_ = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    showBarUnlessFullscreen();
  }
  return FALSE;
}

// GTK lets only a shown bar's items act on their shortcuts; F11 and the rest
// must work while the bar steps aside too.
gboolean WindowMenuBar::shortcutsActive(GtkWidget*, guint, gpointer) {
  return TRUE;
}

void WindowMenuBar::showBarUnlessFullscreen() {
  if (!menuBar_) return;
  if (fullscreen_) {
    gtk_widget_hide(menuBar_);
  } else {
    gtk_widget_show_all(menuBar_);
  }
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
  windowEntryWidgets_.clear();
  // What the old widgets' signals point at stays until those widgets are gone.
  auto oldWidgets = std::shared_ptr<MenuWidgets>(std::move(widgets_));
  widgets_ = std::make_unique<MenuWidgets>(MenuWidgets::Hooks{
      .chosen = [this](const MenuItemPtr& item) { performMenuItem(window_, item, events_); },
      .windowsMenu = bar_.windowsMenu,
      .windowsMenuShown = [this](GtkWidget* menu) { listWindows(menu); },
  });

  menuBar_ = nullptr;
  if (bar_.menu) {
    watch(bar_.menu);
    menuBar_ = widgets_->build(bar_.menu, true, accels_.get());
    // After GTK's own answer, which it replaces.
    g_signal_connect_after(menuBar_, "can-activate-accel",
                           G_CALLBACK(&WindowMenuBar::shortcutsActive), nullptr);
    gtk_box_pack_start(GTK_BOX(box_), menuBar_, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(box_), menuBar_, 0);
    showBarUnlessFullscreen();
  }
  // The new bar joins the window before the old leaves, so GTK's own window
  // key handler (F10) stays connected ahead of the one below.
  if (old) gtk_widget_destroy(old);
  if (menuBar_ && !keysRouted_) {
    keysRouted_ = true;
    connectSignal<&WindowMenuBar::onKeyPress>(window, "key-press-event", this);
  }
  postToMainContext([oldWidgets] {});
  if (menuBar_) dumpMenuBar(window_.label(), menuBar_);
}

GtkWidget* WindowMenuBar::content() const {
  GtkWidget* content = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(box_));
  for (GList* each = children; each; each = each->next) {
    if (GTK_WIDGET(each->data) != menuBar_) content = GTK_WIDGET(each->data);
  }
  g_list_free(children);
  return content;
}

void WindowMenuBar::onWindowEntry(GtkMenuItem*, gpointer data) {
  const auto* entry = static_cast<const WindowEntry*>(data);
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* each = toplevels; each; each = each->next) {
    GtkShellWindow* window = GtkShellWindow::from(GTK_WIDGET(each->data));
    if (window && !window->isDestroyed() && window->label() == entry->windowLabel) {
      window->perform(WindowAction::Focus);
      break;
    }
  }
  g_list_free(toplevels);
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
    windowEntries_.push_back(std::make_unique<WindowEntry>(WindowEntry{this, window->label()}));
    g_signal_connect(entry, "activate", G_CALLBACK(&WindowMenuBar::onWindowEntry),
                     windowEntries_.back().get());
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
  if (!menuBar) {
    if (!bar.menu) return;                             // nothing to show, nothing to make room for
    menuBar = new WindowMenuBar(shellWindow, events);  // freed with the window
  }
  menuBar->show(bar);
}

void GtkMenuHost::popup(Window& window, const menu::MenuItemPtr& menu,
                        std::optional<LogicalPosition> at, MenuEvents& events) {
  assertUiThread();
  auto& shellWindow = static_cast<GtkShellWindow&>(window);
  if (shellWindow.isDestroyed()) return;
  showPopupMenu(shellWindow, menu, at, events);
}

GtkWidget* windowContent(GtkWindow* window) {
  if (WindowMenuBar* bar = WindowMenuBar::of(window)) return bar->content();
  return gtk_bin_get_child(GTK_BIN(window));
}

void setWindowContent(GtkWindow* window, GtkWidget* content) {
  if (WindowMenuBar* bar = WindowMenuBar::of(window)) {
    bar->holdContent(content);
  } else {
    gtk_container_add(GTK_CONTAINER(window), content);
  }
}

}  // namespace vorn::shell::gtk
