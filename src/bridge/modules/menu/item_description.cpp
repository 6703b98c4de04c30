/*
 * Decodes the JSON a page writes for menu items into the form structs that ItemBuilder later turns
 * into items. List entries go through the ItemDescription decoder, where the members present
 * choose the form; options of `new` go through `newItemOptions`, where the given kind chooses it.
 * Both ways share the same form readers, which fill a struct through a RecordReader and check for
 * an error once at the end. Submenus and menus hold lists of descriptions, so decoding nests as
 * deep as the page's lists do. Nothing is looked up here: references, accelerator texts and images
 * stay as written until the build.
 */
#include "bridge/modules/menu/item_description.h"

#include <array>

#include "bridge/dispatch/forms/members.h"
#include "bridge/transport/channel_streams/channel.h"

namespace vorn::bridge::menus {
namespace {

using args::RecordReader;
using shell::menu::PredefinedAction;

// The standard items written as a plain text; About takes a record instead.
constexpr std::array<NamedValue<PredefinedAction>, 17> kPredefinedNames{{
    {"Separator", PredefinedAction::Separator},
    {"Copy", PredefinedAction::Copy},
    {"Cut", PredefinedAction::Cut},
    {"Paste", PredefinedAction::Paste},
    {"SelectAll", PredefinedAction::SelectAll},
    {"Undo", PredefinedAction::Undo},
    {"Redo", PredefinedAction::Redo},
    {"Minimize", PredefinedAction::Minimize},
    {"Maximize", PredefinedAction::Maximize},
    {"Fullscreen", PredefinedAction::Fullscreen},
    {"Hide", PredefinedAction::Hide},
    {"HideOthers", PredefinedAction::HideOthers},
    {"ShowAll", PredefinedAction::ShowAll},
    {"CloseWindow", PredefinedAction::CloseWindow},
    {"Quit", PredefinedAction::Quit},
    {"Services", PredefinedAction::Services},
    {"BringAllToFront", PredefinedAction::BringAllToFront},
}};

// Used both for a value that is neither array nor object and for an object without `item` and
// `text`.
constexpr std::string_view kFitsNoForm =
    "the item description fits no form: expected a reference [rid, kind], or an object with "
    "`item`, or with `text` (and `checked`, `icon` or `items`)";

// Present and not null: what tells the forms apart.
bool given(const Json& object, std::string_view name) {
  // Null counts as absent but false does not: {"text": "A", "checked": false} is a check item,
  // while {"text": "A", "checked": null} is a plain one.
  auto it = object.find(name);
  return it != object.end() && !it->is_null();
}

// Ends each form reader. The members are read one after another without a test in between, so the
// reader's error must be looked at here before the half-filled value can be passed on.
template <typename T>
std::expected<T, std::string> finish(RecordReader& reader, T value) {
  if (reader.error()) return std::unexpected(*reader.error());
  return value;
}

// `withHandler` is true for list entries, which bring their own channel. For `new` it is false, as
// the channel comes as a separate argument of the command and a `handler` within the options is
// not read.
void readBasics(RecordReader& reader, ItemBasics& basics, bool withHandler) {
  reader.read("text", basics.text);
  reader.read("id", basics.id);
  reader.read("enabled", basics.enabled);
  reader.read("accelerator", basics.accelerator);
  if (withHandler) reader.read("handler", basics.handler);
}

std::expected<AboutArg, std::string> decodeAbout(const Json& record) {
  if (!record.is_object())
    return std::unexpected(args::typeMismatch(args::JsonKind::Object, record));
  AboutArg about;
  auto& info = about.info;
  RecordReader reader(record);
  reader.read("name", info.name);
  reader.read("version", info.version);
  reader.read("shortVersion", info.shortVersion);
  reader.read("authors", info.authors);
  reader.read("comments", info.comments);
  reader.read("copyright", info.copyright);
  reader.read("license", info.license);
  reader.read("website", info.website);
  reader.read("websiteLabel", info.websiteLabel);
  reader.read("credits", info.credits);
  // Goes beside `info` and not into it, as it is still an image argument that ItemBuilder has to
  // resolve.
  reader.read("icon", about.icon);
  return finish(reader, std::move(about));
}

// Each form's members, read from an object that has the members telling it.
std::expected<PredefinedForm, std::string> predefinedForm(const Json& object) {
  // Both callers make sure `item` is given before they come here, because a fresh PredefinedForm
  // already stands for a Separator.
  PredefinedForm form;
  RecordReader reader(object);
  reader.read("item", form.item);
  reader.read("text", form.text);
  return finish(reader, std::move(form));
}

std::expected<CheckForm, std::string> checkForm(const Json& object, bool withHandler) {
  CheckForm form;
  RecordReader reader(object);
  readBasics(reader, form.basics, withHandler);
  reader.read("checked", form.checked);
  return finish(reader, std::move(form));
}

std::expected<IconForm, std::string> iconForm(const Json& object, bool withHandler) {
  IconForm form;
  RecordReader reader(object);
  readBasics(reader, form.basics, withHandler);
  reader.read("icon", form.icon);
  return finish(reader, std::move(form));
}

// Has no accelerator and no handler to read, so it does not go through readBasics. Reading `items`
// decodes a further list of descriptions, which may hold submenus again.
std::expected<SubmenuForm, std::string> submenuForm(const Json& object) {
  SubmenuForm form;
  RecordReader reader(object);
  reader.read("text", form.text);
  reader.read("id", form.id);
  reader.read("enabled", form.enabled);
  reader.read("icon", form.icon);
  reader.read("items", form.items);
  return finish(reader, std::move(form));
}

std::expected<PlainForm, std::string> plainForm(const Json& object, bool withHandler) {
  PlainForm form;
  RecordReader reader(object);
  readBasics(reader, form.basics, withHandler);
  return finish(reader, std::move(form));
}

std::expected<MenuForm, std::string> menuForm(const Json& object) {
  MenuForm form;
  RecordReader reader(object);
  reader.read("id", form.id);
  reader.read("items", form.items);
  return finish(reader, std::move(form));
}

// Wraps a form that decoded into the variant, or passes its failure on, so that describedObject
// can return every form in one line.
template <typename Form>
std::expected<ItemDescription, std::string> described(std::expected<Form, std::string> form) {
  if (!form) return std::unexpected(std::move(form.error()));
  return ItemDescription{std::move(*form)};
}

// The order of the tests settles objects that match several forms. `item` wins over the rest, then
// `checked`, `icon` and `items`: {"text": "A", "checked": true, "icon": "x"} becomes a check item
// and its icon is never read. `items` without `text` fits no form.
std::expected<ItemDescription, std::string> describedObject(const Json& object) {
  if (given(object, "item")) return described(predefinedForm(object));
  if (!given(object, "text")) return std::unexpected(std::string(kFitsNoForm));
  if (given(object, "checked")) return described(checkForm(object, true));
  if (given(object, "icon")) return described(iconForm(object, true));
  if (given(object, "items")) return described(submenuForm(object));
  return described(plainForm(object, true));
}

// The counterpart of `described` for NewItem, whose variant has a menu form and no reference.
template <typename Form>
std::expected<NewItem, std::string> made(std::expected<Form, std::string> form) {
  if (!form) return std::unexpected(std::move(form.error()));
  return NewItem{std::move(*form)};
}

}  // namespace

// The kind is already known, so the members do not choose the form: with kind Normal, a `checked`
// member is left unread instead of making a check item.
std::expected<NewItem, std::string> newItemOptions(ItemKind kind, const Json& options) {
  if (!options.is_object()) {
    return std::unexpected(args::typeMismatch(args::JsonKind::Object, options));
  }
  switch (kind) {
    case ItemKind::Menu:
      return made(menuForm(options));
    case ItemKind::Submenu:
      return made(submenuForm(options));
    case ItemKind::Normal:
      return made(plainForm(options, false));
    case ItemKind::Check:
      return made(checkForm(options, false));
    case ItemKind::Icon:
      return made(iconForm(options, false));
    case ItemKind::Predefined:
      // There is no standard item to fall back on.
      if (!given(options, "item")) {
        return std::unexpected(args::missingField("item") +
                               ": a Predefined item names the standard item it stands for");
      }
      return made(predefinedForm(options));
  }
  // Reached only when `kind` holds a value outside the cases above.
  return std::unexpected(std::string(kUnexpectedKind));
}

}  // namespace vorn::bridge::menus

namespace vorn::bridge::args {

std::expected<menus::ItemDescription, std::string> Decoder<menus::ItemDescription>::decode(
    const Json& value) {
  if (value.is_array()) {
    // An array is taken as a reference and nothing else, so a malformed one reports the
    // reference's failure and not the list of forms.
    auto ref = Decoder<menus::ItemRef>::decode(value);
    if (!ref) return std::unexpected(std::move(ref.error()));
    return menus::ItemDescription{*ref};
  }
  if (!value.is_object()) return std::unexpected(std::string(menus::kFitsNoForm));
  return menus::describedObject(value);
}

std::expected<std::vector<menus::ItemDescription>, std::string>
Decoder<std::vector<menus::ItemDescription>>::decode(const Json& value) {
  if (!value.is_array()) return std::unexpected(typeMismatch(JsonKind::Array, value));
  std::vector<menus::ItemDescription> out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto item = Decoder<menus::ItemDescription>::decode(value[i]);
    // Positions count from 0: when the third description is bad, the text starts with "item 2: ".
    // No partial list is returned.
    if (!item) return std::unexpected("item " + std::to_string(i) + ": " + item.error());
    out.push_back(std::move(*item));
  }
  return out;
}

std::expected<menus::IconArg, std::string> Decoder<menus::IconArg>::decode(const Json& value) {
  // A string is only ever a standard icon's name; an unknown one is refused here and not tried as
  // an image argument.
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    if (auto icon = shell::menu::nativeIconFromName(name)) return menus::IconArg{*icon};
    return std::unexpected("unknown native icon `" + name + "`");
  }
  auto image = Decoder<ImageArg>::decode(value);
  if (!image) return std::unexpected(std::move(image.error()));
  return menus::IconArg{std::move(*image)};
}

std::expected<menus::PredefinedArg, std::string> Decoder<menus::PredefinedArg>::decode(
    const Json& value) {
  // `About` must be the object's only member. With a second one beside it the value falls through
  // to the failure below.
  if (value.is_object() && value.size() == 1 && value.contains("About")) {
    const Json& record = value["About"];
    menus::PredefinedArg arg{shell::menu::PredefinedAction::About, menus::AboutArg{}};
    // Null still leaves an empty AboutArg in place, so the builder hands the item an info record
    // with nothing filled in, not a missing one.
    if (record.is_null()) return arg;
    auto about = menus::decodeAbout(record);
    if (!about) return std::unexpected("invalid `About`: " + about.error());
    arg.about = std::move(*about);
    return arg;
  }
  // Checked ahead of decodeNamed so that the failure names both accepted shapes.
  if (!value.is_string()) {
    return std::unexpected(
        std::string("expected the name of a predefined item or {\"About\": record or null}"));
  }
  // The table has no entry for About, so the bare string "About" is not accepted; it needs the
  // object shape above.
  auto action = decodeNamed<shell::menu::PredefinedAction>(menus::kPredefinedNames, value);
  if (!action) return std::unexpected(std::move(action.error()));
  return menus::PredefinedArg{*action, std::nullopt};
}

std::expected<menus::ChannelArg, std::string> Decoder<menus::ChannelArg>::decode(
    const Json& value) {
  auto text = Decoder<std::string>::decode(value);
  if (!text) return std::unexpected(std::move(text.error()));
  // Parsed only to check it. The id is thrown away and the text kept, since that is what
  // registering a handler takes.
  auto id = parseChannelId(*text);
  if (!id) return std::unexpected(std::move(id.error()));
  return menus::ChannelArg{std::move(*text)};
}

}  // namespace vorn::bridge::args
