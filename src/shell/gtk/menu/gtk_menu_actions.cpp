#include "shell/gtk/menu/gtk_menu_actions.h"

#include <webkit2/webkit2.h>

#include "shell/gtk/menu/about_dialog.h"
#include "shell/gtk/menu/menu_dump.h"

namespace vorn::shell::gtk {
namespace {

using menu::PredefinedAction;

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

WebKitWebView* focusedWebView(GtkShellWindow& window) {
  GtkWidget* focus = gtk_window_get_focus(window.gtkWindow());
  if (focus && WEBKIT_IS_WEB_VIEW(focus)) return WEBKIT_WEB_VIEW(focus);
  // No web view has the focus yet: the one that fills the window.
  for (const auto& view : window.hosted()) {
    if (view->fillsWindow()) return WEBKIT_WEB_VIEW(view->widget());
  }
  return nullptr;
}

void performStandard(GtkShellWindow& window, const menu::MenuItem& item, MenuEvents& events) {
  const PredefinedAction action = *item.action();
  if (const char* command = editingCommand(action)) {
    if (WebKitWebView* view = focusedWebView(window)) {
      webkit_web_view_execute_editing_command(view, command);
    }
    return;
  }
  if (action == PredefinedAction::Reload) {
    if (WebKitWebView* view = focusedWebView(window)) webkit_web_view_reload(view);
    return;
  }
  if (action == PredefinedAction::About) {
    GtkWidget* dialog =
        showAboutDialog(window.gtkWindow(), item.about().value_or(menu::AboutInfo{}));
    dumpAboutDialog(dialog);
    return;
  }
  events.standardAction(window, action);
}

}  // namespace

void performMenuItem(GtkShellWindow& window, const menu::MenuItemPtr& item, MenuEvents& events) {
  if (window.isDestroyed()) return;
  if (item->kind() == menu::ItemKind::Predefined) return performStandard(window, *item, events);
  events.itemActivated(window, item);
}

}  // namespace vorn::shell::gtk
