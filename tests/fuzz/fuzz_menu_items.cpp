// Menu item descriptions as pages send them to `new`, `append` and friends:
// decoded, built against a web view that already holds a few menus, items
// and an image, and added to its containers.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "bridge/dispatch/image_resource.h"
#include "bridge/dispatch/resource_table.h"
#include "bridge/modules/menu/item_builder.h"
#include "bridge/modules/menu/item_description.h"
#include "bridge/modules/menu/menu_resources.h"
#include "bridge/transport/json_text.h"
#include "fuzz_input.h"
#include "shell/menu/mnemonic.h"

namespace {

using namespace vorn::bridge;
using vorn::shell::menu::ItemKind;
using vorn::shell::menu::MenuItem;
using vorn::shell::menu::MenuItemPtr;

constexpr std::string_view kWebview = "main";

// Handles 1, 2, 3, ... so that inputs can name what is already there.
HandleSource countingHandles() {
  return
      [next = ResourceId{1}]() mutable -> std::expected<ResourceId, std::string> { return next++; };
}

// 1 menu (holding 2), 2 submenu (holding 3), 3 plain, 4 check, 5 icon,
// 6 standard item, 7 a 1x1 image.
struct Existing {
  ResourceTables tables{countingHandles()};
  MenuItemPtr menu = MenuItem::menu("m");
  MenuItemPtr submenu = MenuItem::submenu("&File", "s");

  Existing() {
    MenuItemPtr plain = MenuItem::normal("Open", {}, "open");
    (void)submenu->append(plain);
    (void)menu->append(submenu);
    for (MenuItemPtr item : {menu, submenu, plain, MenuItem::check("Wrap", true, {}, "wrap"),
                             MenuItem::icon("Add", {}, {}, "add"),
                             MenuItem::predefined(vorn::shell::menu::PredefinedAction::Copy)}) {
      (void)menus::addItem(tables, kWebview, std::move(item));
    }
    (void)tables.tableFor(kWebview)->add(
        std::make_shared<ImageResource>(vorn::shell::RgbaImage{{1, 2, 3, 4}, 1, 1}));
  }
};

// A container never holds itself, however deep: walks every path with the
// containers above it, which stays small because inputs are bounded.
void checkAcyclic(const MenuItem& item, std::vector<const MenuItem*>& above) {
  for (const MenuItem* holder : above) {
    if (holder == &item) __builtin_trap();
  }
  (void)vorn::shell::menu::shownText(item.text());
  (void)vorn::shell::menu::underlinedText(item.text());
  above.push_back(&item);
  for (const MenuItemPtr& child : item.items()) checkAcyclic(*child, above);
  above.pop_back();
}

void check(const MenuItemPtr& item) {
  std::vector<const MenuItem*> above;
  checkAcyclic(*item, above);
  (void)item->findBelow("open");
}

void addAll(const MenuItemPtr& container, const std::vector<MenuItemPtr>& items) {
  for (const MenuItemPtr& item : items) (void)container->append(item);
  check(container);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = vorn::fuzz::textOf(data, size);
  auto parsed = parseJsonText(text);
  if (!parsed) return 0;
  const Json& value = *parsed;
  Existing existing;

  // `new`: the options of each kind; what is built is of that kind.
  constexpr std::array kinds{ItemKind::Menu,  ItemKind::Submenu, ItemKind::Normal,
                             ItemKind::Check, ItemKind::Icon,    ItemKind::Predefined};
  for (ItemKind kind : kinds) {
    auto wanted = menus::newItemOptions(kind, value);
    if (!wanted) continue;
    menus::ItemBuilder builder(existing.tables, std::string(kWebview));
    auto item = builder.build(*wanted);
    if (!item) continue;
    if ((*item)->kind() != kind) __builtin_trap();
    check(*item);
    if ((*item)->kind() != ItemKind::Menu) addAll(existing.submenu, {*item});
  }

  // `append` and the like: a list of descriptions, and one on its own.
  auto list = args::Decoder<std::vector<menus::ItemDescription>>::decode(value);
  if (list) {
    menus::ItemBuilder builder(existing.tables, std::string(kWebview));
    if (auto items = builder.buildAll(*list)) {
      addAll(existing.menu, *items);
      addAll(existing.submenu, *items);
    }
  }
  if (auto one = args::Decoder<menus::ItemDescription>::decode(value)) {
    menus::ItemBuilder builder(existing.tables, std::string(kWebview));
    if (auto item = builder.build(*one)) addAll(existing.submenu, {*item});
  }
  check(existing.menu);
  return 0;
}
