#pragma once
// Item descriptions as pages write them, decoded by trying the forms in a
// fixed order: a reference [rid, kind]; {"item"} a standard item; {"text"}
// with "checked" a check item, with "icon" an icon item, with "items" a
// submenu, and with none of them a plain item. The form is told by those
// members; the members of the chosen form must then decode, so a mistake in
// one is reported instead of turning the item into another kind.

#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/modules/menu/menu_resources.h"
#include "shell/menu/native_icons.h"
#include "shell/menu/predefined.h"

namespace vorn::bridge::menus {

// A standard icon by name, or an image argument.
struct IconArg {
  std::variant<shell::menu::NativeIcon, ImageArg> source;
};

// What the About item shows; the icon is an image argument.
struct AboutArg {
  shell::menu::AboutInfo info;  // without the icon
  std::optional<ImageArg> icon;
};

// "Copy", "Quit", ... or {"About": record or null}.
struct PredefinedArg {
  shell::menu::PredefinedAction action = shell::menu::PredefinedAction::Separator;
  std::optional<AboutArg> about;
};

// A channel reference "__CHANNEL__:<id>", checked when decoded.
struct ChannelArg {
  std::string text;
};

// Members that plain, check and icon items share.
struct ItemBasics {
  std::string text;
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<std::string> accelerator;  // parsed when the item is built
  std::optional<ChannelArg> handler;
};

struct ItemDescription;

struct PredefinedForm {
  PredefinedArg item;
  std::optional<std::string> text;
};

struct CheckForm {
  ItemBasics basics;
  bool checked = false;
};

struct IconForm {
  ItemBasics basics;
  std::optional<IconArg> icon;
};

struct SubmenuForm {
  std::string text;
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<IconArg> icon;
  std::vector<ItemDescription> items;
};

struct PlainForm {
  ItemBasics basics;
};

// A top-level menu, made only by `new`.
struct MenuForm {
  std::optional<std::string> id;
  std::vector<ItemDescription> items;
};

struct ItemDescription {
  std::variant<ItemRef, PredefinedForm, CheckForm, IconForm, SubmenuForm, PlainForm> form;
};

// What `new` makes: the members of `options` that `kind` takes.
using NewItem = std::variant<MenuForm, PredefinedForm, CheckForm, IconForm, SubmenuForm, PlainForm>;
std::expected<NewItem, std::string> newItemOptions(ItemKind kind, const Json& options);

}  // namespace vorn::bridge::menus

namespace vorn::bridge::args {

template <>
struct Decoder<menus::ItemDescription> {
  static std::expected<menus::ItemDescription, std::string> decode(const Json& value);
};

// An array of descriptions; a failure names the position of the bad one.
template <>
struct Decoder<std::vector<menus::ItemDescription>> {
  static std::expected<std::vector<menus::ItemDescription>, std::string> decode(const Json& value);
};

template <>
struct Decoder<menus::IconArg> {
  static std::expected<menus::IconArg, std::string> decode(const Json& value);
};

template <>
struct Decoder<menus::PredefinedArg> {
  static std::expected<menus::PredefinedArg, std::string> decode(const Json& value);
};

template <>
struct Decoder<menus::ChannelArg> {
  static std::expected<menus::ChannelArg, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
