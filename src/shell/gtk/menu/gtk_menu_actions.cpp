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
  // The focus may sit in a dialog the web view shows over its page.
  GtkWidget* view = focus ? gtk_widget_get_ancestor(focus, WEBKIT_TYPE_WEB_VIEW) : nullptr;
  if (view) return WEBKIT_WEB_VIEW(view);
  // No web view has the focus yet: the one that fills the window.
  for (const auto& hosted : window.hosted()) {
    if (hosted->fillsWindow()) return WEBKIT_WEB_VIEW(hosted->widget());
  }
  return nullptr;
}

// The engine shows a script dialog (alert, confirm, prompt, the leave-page
// question) as a child widget of its web view, over the page; nothing else
// of ours lives in there.
bool showsScriptDialog(WebKitWebView* view) {
  bool shown = false;
  gtk_container_forall(
      GTK_CONTAINER(view),
      [](GtkWidget* child, gpointer found) {
        if (gtk_widget_get_visible(child)) *static_cast<bool*>(found) = true;
      },
      &shown);
  return shown;
}

// While a script dialog is shown the editing items act in its text field,
// if it has one and that has the focus, and never on the page behind it.
// The field keeps no undo history of its own.
void editInDialog(GtkWidget* focus, PredefinedAction action) {
  if (!focus || !GTK_IS_EDITABLE(focus)) return;
  GtkEditable* field = GTK_EDITABLE(focus);
  switch (action) {
    case PredefinedAction::Cut:
      return gtk_editable_cut_clipboard(field);
    case PredefinedAction::Copy:
      return gtk_editable_copy_clipboard(field);
    case PredefinedAction::Paste:
      return gtk_editable_paste_clipboard(field);
    case PredefinedAction::SelectAll:
      return gtk_editable_select_region(field, 0, -1);
    default:
      return;
  }
}

void performStandard(GtkShellWindow& window, const menu::MenuItem& item, MenuEvents& events) {
  const PredefinedAction action = *item.action();
  if (const char* command = editingCommand(action)) {
    WebKitWebView* view = focusedWebView(window);
    if (!view) return;
    if (showsScriptDialog(view)) {
      return editInDialog(gtk_window_get_focus(window.gtkWindow()), action);
    }
    webkit_web_view_execute_editing_command(view, command);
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
