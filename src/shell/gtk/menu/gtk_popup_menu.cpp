#include "shell/gtk/menu/gtk_popup_menu.h"

#include <gtk/gtk.h>

#include <cmath>
#include <memory>
#include <string>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/menu/gtk_menu_actions.h"
#include "shell/gtk/menu/gtk_menu_bar.h"
#include "shell/gtk/menu/gtk_menu_widgets.h"
#include "shell/gtk/menu/menu_dump.h"

namespace vorn::shell::gtk {
namespace {

// The shell's window of that label, if it is still there.
GtkShellWindow* liveWindow(const std::string& label) {
  GtkShellWindow* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* each = toplevels; each && !found; each = each->next) {
    GtkShellWindow* window = GtkShellWindow::from(GTK_WIDGET(each->data));
    if (window && !window->isDestroyed() && window->label() == label) found = window;
  }
  g_list_free(toplevels);
  return found;
}

// One shown pop-up: its widgets and the model they show. It frees itself
// once the menu has closed and a chosen item has acted.
class PopupMenu {
 public:
  PopupMenu(GtkShellWindow& window, menu::MenuItemPtr model, MenuEvents& events)
      : windowLabel_(window.label()),
        model_(std::move(model)),
        events_(events),
        widgets_(MenuWidgets::Hooks{
            .chosen =
                [this](const menu::MenuItemPtr& item) {
                  if (GtkShellWindow* window = liveWindow(windowLabel_)) {
                    performMenuItem(*window, item, events_);
                  }
                },
            .windowsMenu = nullptr,
            .windowsMenuShown = {},
        }) {
    menu_ = retain(widgets_.build(model_, false, nullptr));
    gtk_menu_attach_to_widget(GTK_MENU(menu_.get()), GTK_WIDGET(window.gtkWindow()), nullptr);
    connectSignal<&PopupMenu::onClosed>(menu_.get(), "deactivate", this);
  }

  ~PopupMenu() {
    g_signal_handlers_disconnect_by_data(menu_.get(), this);
    gtk_widget_destroy(menu_.get());
  }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  GtkMenu* menu() const { return GTK_MENU(menu_.get()); }

 private:
  // An item chosen is activated just after the menu closes: free later.
  void onClosed(GtkMenuShell*) {
    PopupMenu* self = this;
    postToMainContext([self] { delete self; });
  }

  std::string windowLabel_;
  menu::MenuItemPtr model_;
  MenuEvents& events_;
  MenuWidgets widgets_;
  GObjectPtr<GtkWidget> menu_;
};

// Where the menu opens, in the coordinates of the window's own GDK window.
GdkRectangle anchorOf(GtkShellWindow& window, std::optional<LogicalPosition> at,
                      GdkDevice* pointer) {
  GtkWidget* toplevel = GTK_WIDGET(window.gtkWindow());
  GdkRectangle rect{0, 0, 1, 1};
  if (at) {
    int x = static_cast<int>(std::lround(at->x));
    int y = static_cast<int>(std::lround(at->y));
    if (GtkWidget* content = windowContent(window.gtkWindow())) {
      (void)gtk_widget_translate_coordinates(content, toplevel, x, y, &x, &y);
    }
    rect.x = x;
    rect.y = y;
  } else if (pointer) {
    gdk_window_get_device_position(gtk_widget_get_window(toplevel), pointer, &rect.x, &rect.y,
                                   nullptr);
  }
  return rect;
}

}  // namespace

void showPopupMenu(GtkShellWindow& window, const menu::MenuItemPtr& menu,
                   std::optional<LogicalPosition> at, MenuEvents& events) {
  GtkWidget* toplevel = GTK_WIDGET(window.gtkWindow());
  GdkWindow* surface = gtk_widget_get_window(toplevel);
  if (!surface || !menu || !menu->isContainer()) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(toplevel));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;

  auto* popup = new PopupMenu(window, menu, events);  // frees itself when closed
  const GdkRectangle rect = anchorOf(window, at, pointer);
  // GTK places and grabs for a pop-up from the event that asked for it; a
  // call from a page has none, so it gets a press at the anchor.
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(surface));
  trigger->button.time = gtk_get_current_event_time();
  trigger->button.button = 3;
  trigger->button.x = rect.x;
  trigger->button.y = rect.y;
  if (pointer) gdk_event_set_device(trigger, pointer);
  gtk_widget_show_all(GTK_WIDGET(popup->menu()));
  gtk_menu_popup_at_rect(popup->menu(), surface, &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  gdk_event_free(trigger);
  dumpPopup(window.label(), GTK_WIDGET(popup->menu()), rect.x, rect.y);
}

}  // namespace vorn::shell::gtk
