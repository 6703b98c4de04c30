#pragma once
// Turns decoded item descriptions into menu items: references are looked up
// in the calling web view's table, accelerators parsed, images resolved, and
// every item that names a handler is listed for registration. Nothing is
// added anywhere until the whole description has been built.

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dispatch/resource_table.h"
#include "bridge/modules/menu/item_description.h"

namespace vorn::bridge::menus {

// The page's failure text for a refused change of a container.
std::string menuErrorText(shell::menu::MenuError error, std::size_t position,
                          std::size_t itemCount);

class ItemBuilder {
 public:
  ItemBuilder(const ResourceTables& tables, std::string webviewLabel)
      : tables_(tables), webviewLabel_(std::move(webviewLabel)) {}

  std::expected<MenuItemPtr, std::string> build(const ItemDescription& description);
  std::expected<MenuItemPtr, std::string> build(const NewItem& item);
  // The items of a list, in order.
  std::expected<std::vector<MenuItemPtr>, std::string> buildAll(
      const std::vector<ItemDescription>& descriptions);

  // Items built with a handler of their own, and that handler.
  const std::vector<std::pair<MenuItemPtr, ChannelArg>>& handlers() const { return handlers_; }

 private:
  std::expected<MenuItemPtr, std::string> reference(const ItemRef& ref);
  std::expected<MenuItemPtr, std::string> predefined(const PredefinedForm& form);
  std::expected<MenuItemPtr, std::string> check(const CheckForm& form);
  std::expected<MenuItemPtr, std::string> icon(const IconForm& form);
  std::expected<MenuItemPtr, std::string> submenu(const SubmenuForm& form);
  std::expected<MenuItemPtr, std::string> plain(const PlainForm& form);
  std::expected<MenuItemPtr, std::string> menu(const MenuForm& form);
  std::expected<void, std::string> fill(const MenuItemPtr& container,
                                        const std::vector<ItemDescription>& items);
  void noteHandler(const MenuItemPtr& item, const ItemBasics& basics);

  const ResourceTables& tables_;
  std::string webviewLabel_;
  std::vector<std::pair<MenuItemPtr, ChannelArg>> handlers_;
};

// The icon itself: a standard icon as named, an image looked up or taken
// inline.
std::expected<std::optional<shell::menu::MenuIcon>, std::string> resolveIcon(
    const std::optional<IconArg>& icon, const ResourceTables& tables,
    std::string_view webviewLabel);

// Parses an accelerator text; the failure is the parser's text.
std::expected<std::optional<shell::menu::Accelerator>, std::string> acceleratorOf(
    const std::optional<std::string>& text);

}  // namespace vorn::bridge::menus
