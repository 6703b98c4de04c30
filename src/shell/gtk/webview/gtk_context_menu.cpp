/*
 * Edits the engine's context menu in place before it is shown. onContextMenu first adds an entry
 * for links that belong on the desktop, then classifies the items, removes those
 * keptContextMenuEntries does not list, and relabels what remains. The insertion comes first so
 * that the new entry passes through the same filter and is placed while the engine's items are all
 * still there. When dumping is on, a posted task records the menu later.
 */
#include "shell/gtk/webview/gtk_context_menu.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <utility>

#include "shell/desktop/context_menu_entries.h"
#include "shell/desktop/external_link.h"
#include "shell/gtk/desktop/desktop_launch.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/menu/menu_dump.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kOpenInBrowserLabel = "Open Link in _Browser";

struct StockEntry {
  WebKitContextMenuAction action;
  ContextMenuEntry entry;
};

// The engine's entries an application may keep; every other one is Other.
constexpr std::array<StockEntry, 7> kStockEntries{{
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, ContextMenuEntry::Cut},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, ContextMenuEntry::Copy},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, ContextMenuEntry::Paste},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, ContextMenuEntry::SelectAll},
    {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, ContextMenuEntry::SpellingGuess},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, ContextMenuEntry::CopyLink},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, ContextMenuEntry::CopyImage},
}};

// The engine's words that read like a browser's.
struct Relabel {
  WebKitContextMenuAction action;
  const char* label;
};
constexpr std::array<Relabel, 1> kRelabels{{
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "Copy _Link"},
}};

// One action serves every menu: the address travels as the menu item's target, so no link has to
// be remembered between menus.
void onOpenInBrowser(GSimpleAction*, GVariant* address, gpointer) {
  if (address) openWithDesktop(g_variant_get_string(address, nullptr));
}

// A snapshot of the pointers, so callers can insert and remove while looping. The engine's list
// belongs to the menu and is not freed.
std::vector<WebKitContextMenuItem*> itemsOf(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> items;
  for (GList* each = webkit_context_menu_get_items(menu); each; each = each->next) {
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(each->data));
  }
  return items;
}

}  // namespace

AppContextMenu::AppContextMenu(WebKitWebView* view, std::vector<std::string> ownSchemes,
                               std::function<std::string()> windowLabel)
    : view_(view),
      ownSchemes_(std::move(ownSchemes)),
      windowLabel_(std::move(windowLabel)),
      openInBrowser_(adopt(g_simple_action_new("open-link-in-browser", G_VARIANT_TYPE_STRING))) {
  // This handler gets no pointer to the object, so the destructor only has to disconnect the one
  // on the view.
  g_signal_connect(openInBrowser_.get(), "activate", G_CALLBACK(onOpenInBrowser), nullptr);
  connectSignal<&AppContextMenu::onContextMenu>(view_, "context-menu", this);
}

AppContextMenu::~AppContextMenu() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

// Only reached when the page let the event through.
gboolean AppContextMenu::onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                       WebKitHitTestResult* hit) {
  offerOpenInBrowser(menu, hit);
  keepApplicationEntries(menu);
  // TRUE suppresses the menu, which would otherwise open empty; FALSE below lets the engine show
  // it.
  if (webkit_context_menu_get_n_items(menu) == 0) return TRUE;  // nothing to show
  dumpWhenShown();
  return FALSE;
}

// Next to Copy Link, for addresses the desktop can open.
void AppContextMenu::offerOpenInBrowser(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  if (!hit || !webkit_hit_test_result_context_is_link(hit)) return;
  const char* uri = webkit_hit_test_result_get_link_uri(hit);
  if (!uri || newWindowRequestFor(uri, ownSchemes_) != NewWindowRequest::OpenOnDesktop) return;
  const auto items = itemsOf(menu);
  const auto copyLink = std::ranges::find_if(items, [](WebKitContextMenuItem* item) {
    return webkit_context_menu_item_get_stock_action(item) ==
           WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD;
  });
  // Inserting at Copy Link's index puts the entry just before it: at index 2 the new item takes 2
  // and Copy Link moves to 3. Without a Copy Link item the search ends at items.end(), so the
  // index equals the item count and the entry goes last.
  webkit_context_menu_insert(
      menu,
      webkit_context_menu_item_new_from_gaction(G_ACTION(openInBrowser_.get()), kOpenInBrowserLabel,
                                                g_variant_new_string(uri)),
      static_cast<gint>(copyLink - items.begin()));
}

void AppContextMenu::keepApplicationEntries(WebKitContextMenu* menu) {
  const auto items = itemsOf(menu);
  // Runs parallel to items: entries[i] describes items[i], and that index is what ties the
  // filter's result back to the menu.
  std::vector<ContextMenuEntry> entries;
  for (WebKitContextMenuItem* item : items) {
    if (webkit_context_menu_item_is_separator(item)) {
      entries.push_back(ContextMenuEntry::Separator);
    } else if (webkit_context_menu_item_get_gaction(item) == G_ACTION(openInBrowser_.get())) {
      // Recognised by its action, since it has no row in kStockEntries and would otherwise become
      // Other.
      entries.push_back(ContextMenuEntry::OpenLinkInBrowser);
    } else {
      const auto action = webkit_context_menu_item_get_stock_action(item);
      const auto stock = std::ranges::find(kStockEntries, action, &StockEntry::action);
      entries.push_back(stock != kStockEntries.end() ? stock->entry : ContextMenuEntry::Other);
    }
  }
  const auto kept = keptContextMenuEntries(entries);
  // The index refers to the snapshot, so removals do not shift it. With four items and kept
  // holding 0 and 2, the items at 1 and 3 are removed.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (std::ranges::find(kept, i) == kept.end()) webkit_context_menu_remove(menu, items[i]);
  }
  // Comes after the removals and takes a fresh snapshot, since the one here still lists removed
  // items.
  relabel(menu);
}

void AppContextMenu::relabel(WebKitContextMenu* menu) {
  const auto items = itemsOf(menu);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto action = webkit_context_menu_item_get_stock_action(items[i]);
    const auto found = std::ranges::find(kRelabels, action, &Relabel::action);
    if (found == kRelabels.end()) continue;
    // The item is replaced rather than renamed. The new one goes in at i and pushes the old one to
    // i + 1, where it is then removed by pointer, so the indices of later items still match the
    // snapshot.
    webkit_context_menu_insert(
        menu, webkit_context_menu_item_new_from_stock_action_with_label(action, found->label),
        static_cast<gint>(i));
    webkit_context_menu_remove(menu, items[i]);
  }
}

// The engine builds and shows the menu widget after this signal returns.
void AppContextMenu::dumpWhenShown() {
  if (!menuDumpWanted()) return;
  // This object may be destroyed before the task runs, so the liveness check must come before any
  // use of view_ or windowLabel_.
  postToMainContext([this, alive = liveness_.watch()] {
    if (!alive.alive()) return;
    // GTK owns this list, so it is not freed. It may hold attached menus that are not on screen,
    // hence the visibility test.
    for (GList* each = gtk_menu_get_for_attach_widget(GTK_WIDGET(view_)); each; each = each->next) {
      auto* menu = GTK_WIDGET(each->data);
      if (gtk_widget_get_visible(menu)) dumpContextMenu(windowLabel_(), menu);
    }
  });
}

}  // namespace vorn::shell::gtk
