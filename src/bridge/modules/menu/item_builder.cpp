/*
 * Builds menu items out of decoded descriptions. `build` picks a maker by the form held in the
 * variant; the makers for submenus and menus go through `fill`, which calls `buildAll` and so
 * `build` again, down to the innermost list. The first failure ends the whole build and its text
 * is passed up unchanged. Handlers met on the way gather in `handlers_`, nested ones included, and
 * the caller registers them after a successful build. The builder keeps a reference to the
 * resource tables, so they must outlive it.
 */
#include "bridge/modules/menu/item_builder.h"

#include "bridge/dispatch/forms/value_forms.h"

namespace vorn::bridge::menus {
namespace {

using shell::menu::MenuError;
using shell::menu::MenuItem;

// Joins several lambdas into one visitor by inheriting their call operators; std::visit then picks
// by the form's type. A form without a lambda of its own does not compile, so a new alternative
// cannot be forgotten here.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Lets `Overloaded{...}` deduce the lambdas' types, which have no names to write out.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// `position` and `itemCount` appear only in the out of range text: 5 and 3 give "position 5 is out
// of range for a menu of 3 items". For other errors their values do not matter.
std::string menuErrorText(MenuError error, std::size_t position, std::size_t itemCount) {
  switch (error) {
    case MenuError::NotAContainer:
    case MenuError::MenuNotNestable:
      return std::string(kUnexpectedKind);
    case MenuError::NestedInItself:
      return "a menu cannot hold itself or a menu that holds it";
    case MenuError::PositionOutOfRange:
      return "position " + std::to_string(position) + " is out of range for a menu of " +
             std::to_string(itemCount) + " items";
    case MenuError::NotAChild:
      return "the item is not in this menu";
  }
  // Reached only by a value outside the enumerators above. The switch has no default, so a
  // compiler that warns about unhandled enumerators can point at a new one.
  return std::string(kUnexpectedKind);
}

std::expected<std::optional<shell::menu::Accelerator>, std::string> acceleratorOf(
    const std::optional<std::string>& text) {
  // No text is a success that holds no accelerator; only a text that does not parse is a failure.
  // Callers therefore test the expected first and pass the inner optional on.
  if (!text) return std::optional<shell::menu::Accelerator>();
  auto parsed = shell::menu::parseAccelerator(*text);
  if (!parsed) return std::unexpected(std::move(parsed.error().text));
  return std::optional(*parsed);
}

std::expected<std::optional<shell::menu::MenuIcon>, std::string> resolveIcon(
    const std::optional<IconArg>& icon, const ResourceTables& tables,
    std::string_view webviewLabel) {
  if (!icon) return std::optional<shell::menu::MenuIcon>();
  if (const auto* native = std::get_if<shell::menu::NativeIcon>(&icon->source)) {
    return std::optional<shell::menu::MenuIcon>(*native);
  }
  // The variant has just two alternatives and the native icon has returned above, so std::get
  // finds an ImageArg here.
  auto image = resolveImage(std::get<ImageArg>(icon->source), tables, webviewLabel);
  if (!image) return std::unexpected(std::move(image.error()));
  return std::optional<shell::menu::MenuIcon>(std::move(*image));
}

std::expected<MenuItemPtr, std::string> ItemBuilder::build(const ItemDescription& description) {
  return std::visit(Overloaded{
                        [&](const ItemRef& ref) { return reference(ref); },
                        [&](const PredefinedForm& form) { return predefined(form); },
                        [&](const CheckForm& form) { return check(form); },
                        [&](const IconForm& form) { return icon(form); },
                        [&](const SubmenuForm& form) { return submenu(form); },
                        [&](const PlainForm& form) { return plain(form); },
                    },
                    description.form);
}

// Differs from the overload above in its first form: `new` can make a top-level menu but never a
// reference, while a list entry can be a reference but never a top-level menu.
std::expected<MenuItemPtr, std::string> ItemBuilder::build(const NewItem& item) {
  return std::visit(Overloaded{
                        [&](const MenuForm& form) { return menu(form); },
                        [&](const PredefinedForm& form) { return predefined(form); },
                        [&](const CheckForm& form) { return check(form); },
                        [&](const IconForm& form) { return icon(form); },
                        [&](const SubmenuForm& form) { return submenu(form); },
                        [&](const PlainForm& form) { return plain(form); },
                    },
                    item);
}

std::expected<std::vector<MenuItemPtr>, std::string> ItemBuilder::buildAll(
    const std::vector<ItemDescription>& descriptions) {
  std::vector<MenuItemPtr> items;
  items.reserve(descriptions.size());
  for (const ItemDescription& description : descriptions) {
    auto item = build(description);
    // Items built before the failure are dropped, but their handlers stay in `handlers_`, so
    // `handlers()` means nothing after a failed build.
    if (!item) return std::unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  return items;
}

std::expected<MenuItemPtr, std::string> ItemBuilder::reference(const ItemRef& ref) {
  // A top-level menu cannot sit inside another.
  if (ref.kind == ItemKind::Menu) return std::unexpected(std::string(kUnexpectedKind));
  // Makes no item and notes no handler. The lookup uses the calling web view's label, so a page's
  // ids are resolved against its own table.
  return findItem(tables_, webviewLabel_, ref.rid, ref.kind);
}

std::expected<MenuItemPtr, std::string> ItemBuilder::predefined(const PredefinedForm& form) {
  std::optional<shell::menu::AboutInfo> about;
  if (form.item.about) {
    // The decoded info comes without its icon, which is still an image argument; it is resolved
    // next and put into this copy. For items other than About, `about` stays empty.
    about = form.item.about->info;
    if (form.item.about->icon) {
      auto image = resolveImage(*form.item.about->icon, tables_, webviewLabel_);
      if (!image) return std::unexpected(std::move(image.error()));
      about->icon = std::move(*image);
    }
  }
  return MenuItem::predefined(form.item.action, form.text, std::move(about));
}

std::expected<MenuItemPtr, std::string> ItemBuilder::check(const CheckForm& form) {
  const ItemBasics& basics = form.basics;
  // Parsed before the item is made, so a bad accelerator text fails with no item built and no
  // handler noted.
  auto accelerator = acceleratorOf(basics.accelerator);
  if (!accelerator) return std::unexpected(std::move(accelerator.error()));
  MenuItemPtr item =
      MenuItem::check(basics.text, form.checked, *accelerator, basics.id.value_or(std::string()));
  item->setEnabled(basics.enabled);
  noteHandler(item, basics);
  return item;
}

std::expected<MenuItemPtr, std::string> ItemBuilder::icon(const IconForm& form) {
  const ItemBasics& basics = form.basics;
  auto accelerator = acceleratorOf(basics.accelerator);
  if (!accelerator) return std::unexpected(std::move(accelerator.error()));
  auto icon = resolveIcon(form.icon, tables_, webviewLabel_);
  if (!icon) return std::unexpected(std::move(icon.error()));
  MenuItemPtr item = MenuItem::icon(basics.text, std::move(*icon), *accelerator,
                                    basics.id.value_or(std::string()));
  item->setEnabled(basics.enabled);
  noteHandler(item, basics);
  return item;
}

std::expected<MenuItemPtr, std::string> ItemBuilder::submenu(const SubmenuForm& form) {
  auto icon = resolveIcon(form.icon, tables_, webviewLabel_);
  if (!icon) return std::unexpected(std::move(icon.error()));
  MenuItemPtr item = MenuItem::submenu(form.text, form.id.value_or(std::string()));
  item->setEnabled(form.enabled);
  // Tests the inner optional: with no icon in the description, setIcon is not called at all.
  if (*icon) item->setIcon(std::move(*icon));
  if (auto filled = fill(item, form.items); !filled) return std::unexpected(filled.error());
  return item;
}

std::expected<MenuItemPtr, std::string> ItemBuilder::plain(const PlainForm& form) {
  const ItemBasics& basics = form.basics;
  auto accelerator = acceleratorOf(basics.accelerator);
  if (!accelerator) return std::unexpected(std::move(accelerator.error()));
  MenuItemPtr item = MenuItem::normal(basics.text, *accelerator, basics.id.value_or(std::string()));
  item->setEnabled(basics.enabled);
  noteHandler(item, basics);
  return item;
}

std::expected<MenuItemPtr, std::string> ItemBuilder::menu(const MenuForm& form) {
  // A top-level menu has only an id and items; its form carries no text, icon or enabled state.
  MenuItemPtr item = MenuItem::menu(form.id.value_or(std::string()));
  if (auto filled = fill(item, form.items); !filled) return std::unexpected(filled.error());
  return item;
}

std::expected<void, std::string> ItemBuilder::fill(const MenuItemPtr& container,
                                                   const std::vector<ItemDescription>& items) {
  // All children are built before the first is appended, so a bad description in the list leaves
  // the container as it was.
  auto built = buildAll(items);
  if (!built) return std::unexpected(std::move(built.error()));
  for (MenuItemPtr& item : *built) {
    // An append lands at the end, so the count before it is also the position the failure text
    // needs.
    const std::size_t count = container->items().size();
    if (auto added = container->append(std::move(item)); !added) {
      return std::unexpected(menuErrorText(added.error(), count, count));
    }
  }
  return {};
}

void ItemBuilder::noteHandler(const MenuItemPtr& item, const ItemBasics& basics) {
  // Keeps the item together with a copy of its channel, in the order the items were built. An item
  // without a handler leaves no entry.
  if (basics.handler) handlers_.emplace_back(item, *basics.handler);
}

}  // namespace vorn::bridge::menus
