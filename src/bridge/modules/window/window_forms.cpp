/*
 * Turns the JSON arguments of window commands into shell enum values and records. Fixed tables
 * pair each accepted name with its value, the accessor functions hand them out as spans, and most
 * decoders search them through decodeNamed. A decoder stops at the first member that fails and
 * returns that member's error text, so a caller gets a complete record or none. Cursor and title
 * bar names are the lenient case: text that matches nothing becomes a default value instead of an
 * error.
 */
#include "bridge/modules/window/window_forms.h"

#include <array>
#include <cctype>

namespace vorn::bridge {

namespace {

using shell::CursorIcon;
using shell::Effect;
using shell::EffectState;
using shell::ProgressStatus;
using shell::ResizeEdge;
using shell::UserAttention;

// The length is written out here and in the tables below, so it has to change along with the
// entries. One entry too many does not compile, but a length that is too large does, and leaves
// default-initialised entries at the end of the span.
constexpr std::array<NamedValue<ResizeEdge>, 8> kResizeEdges{{
    {"East", ResizeEdge::East},
    {"North", ResizeEdge::North},
    {"NorthEast", ResizeEdge::NorthEast},
    {"NorthWest", ResizeEdge::NorthWest},
    {"South", ResizeEdge::South},
    {"SouthEast", ResizeEdge::SouthEast},
    {"SouthWest", ResizeEdge::SouthWest},
    {"West", ResizeEdge::West},
}};

// Keys stay in lower case because cursorIconFromName lowers the requested text before it searches,
// so "NotAllowed" is looked up as "notallowed".
constexpr std::array<NamedValue<CursorIcon>, 35> kCursorIcons{{
    {"default", CursorIcon::Default},
    {"crosshair", CursorIcon::Crosshair},
    {"hand", CursorIcon::Hand},
    {"arrow", CursorIcon::Arrow},
    {"move", CursorIcon::Move},
    {"text", CursorIcon::Text},
    {"wait", CursorIcon::Wait},
    {"help", CursorIcon::Help},
    {"progress", CursorIcon::Progress},
    {"notallowed", CursorIcon::NotAllowed},
    {"contextmenu", CursorIcon::ContextMenu},
    {"cell", CursorIcon::Cell},
    {"verticaltext", CursorIcon::VerticalText},
    {"alias", CursorIcon::Alias},
    {"copy", CursorIcon::Copy},
    {"nodrop", CursorIcon::NoDrop},
    {"grab", CursorIcon::Grab},
    {"grabbing", CursorIcon::Grabbing},
    {"allscroll", CursorIcon::AllScroll},
    {"zoomin", CursorIcon::ZoomIn},
    {"zoomout", CursorIcon::ZoomOut},
    {"eresize", CursorIcon::EResize},
    {"nresize", CursorIcon::NResize},
    {"neresize", CursorIcon::NeResize},
    {"nwresize", CursorIcon::NwResize},
    {"sresize", CursorIcon::SResize},
    {"seresize", CursorIcon::SeResize},
    {"swresize", CursorIcon::SwResize},
    {"wresize", CursorIcon::WResize},
    {"ewresize", CursorIcon::EwResize},
    {"nsresize", CursorIcon::NsResize},
    {"neswresize", CursorIcon::NeswResize},
    {"nwseresize", CursorIcon::NwseResize},
    {"colresize", CursorIcon::ColResize},
    {"rowresize", CursorIcon::RowResize},
}};

// These names keep their mixed case: decodeNamed is given the page's text as it came, without the
// lowering that cursor names go through.
constexpr std::array<NamedValue<Effect>, 25> kEffects{{
    {"appearanceBased", Effect::AppearanceBased},
    {"light", Effect::Light},
    {"dark", Effect::Dark},
    {"mediumLight", Effect::MediumLight},
    {"ultraDark", Effect::UltraDark},
    {"titlebar", Effect::Titlebar},
    {"selection", Effect::Selection},
    {"menu", Effect::Menu},
    {"popover", Effect::Popover},
    {"sidebar", Effect::Sidebar},
    {"headerView", Effect::HeaderView},
    {"sheet", Effect::Sheet},
    {"windowBackground", Effect::WindowBackground},
    {"hudWindow", Effect::HudWindow},
    {"fullScreenUI", Effect::FullScreenUi},
    {"tooltip", Effect::Tooltip},
    {"contentBackground", Effect::ContentBackground},
    {"underWindowBackground", Effect::UnderWindowBackground},
    {"underPageBackground", Effect::UnderPageBackground},
    {"mica", Effect::Mica},
    {"blur", Effect::Blur},
    {"acrylic", Effect::Acrylic},
    {"tabbed", Effect::Tabbed},
    {"tabbedDark", Effect::TabbedDark},
    {"tabbedLight", Effect::TabbedLight},
}};

constexpr std::array<NamedValue<EffectState>, 3> kEffectStates{{
    {"followsWindowActiveState", EffectState::FollowsWindowActiveState},
    {"active", EffectState::Active},
    {"inactive", EffectState::Inactive},
}};

constexpr std::array<NamedValue<ProgressStatus>, 5> kProgressStatuses{{
    {"none", ProgressStatus::None},
    {"normal", ProgressStatus::Normal},
    {"indeterminate", ProgressStatus::Indeterminate},
    {"paused", ProgressStatus::Paused},
    {"error", ProgressStatus::Error},
}};

constexpr std::array<NamedValue<UserAttention>, 2> kUserAttention{{
    {"Critical", UserAttention::Critical},
    {"Informational", UserAttention::Informational},
}};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// the bytes of non-ASCII UTF-8 text are where char is signed.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads one bound out of the enclosing object. A missing or null member is a success holding an
// empty optional, so callers can tell "no bound" from a malformed one. {"Physical": 800} gives
// value 800 with physical true; {"Logical": 800} gives the same value with physical false.
std::expected<std::optional<PixelBound>, std::string> decodeBound(const Json& object,
                                                                  std::string_view name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::optional<PixelBound>();
  const Json& bound = *it;
  // Exactly one member is allowed, so {"Logical": 1, "Physical": 2} is refused rather than one
  // unit winning. The check also guarantees that begin() below is the member carrying the number,
  // whichever unit it names.
  if (!bound.is_object() || bound.size() != 1 ||
      (!bound.contains("Logical") && !bound.contains("Physical"))) {
    return std::unexpected("`" + std::string(name) +
                           "`: expected {\"Logical\": number} or {\"Physical\": number}");
  }
  const bool physical = bound.contains("Physical");
  auto number = args::Decoder<double>::decode(bound.begin().value());
  if (!number) return std::unexpected(std::move(number.error()));
  return std::optional<PixelBound>(PixelBound{*number, physical});
}

}  // namespace

// This span and those below view constexpr arrays with static storage, so they stay valid for the
// whole run and callers may keep them.
std::span<const NamedValue<ResizeEdge>> resizeEdgeNames() {
  return kResizeEdges;
}
std::span<const NamedValue<CursorIcon>> cursorIconNames() {
  return kCursorIcons;
}
std::span<const NamedValue<Effect>> effectNames() {
  return kEffects;
}
std::span<const NamedValue<EffectState>> effectStateNames() {
  return kEffectStates;
}
std::span<const NamedValue<ProgressStatus>> progressStatusNames() {
  return kProgressStatuses;
}
std::span<const NamedValue<UserAttention>> userAttentionNames() {
  return kUserAttention;
}

// "Grab" and "GRAB" both become "grab" and match; a name outside the table, such as "pointer",
// ends in value_or and gives Default.
CursorIcon cursorIconFromName(std::string_view name) {
  return args::lookupName<CursorIcon>(kCursorIcons, lowerAscii(name)).value_or(CursorIcon::Default);
}

// "visible" has no branch of its own, since it ends at the same final return as unknown or empty
// text. A new style therefore needs a branch here, or it is silently shown as Visible.
shell::TitleBarStyle titleBarStyleFromName(std::string_view name) {
  const std::string lower = lowerAscii(name);
  if (lower == "transparent") return shell::TitleBarStyle::Transparent;
  if (lower == "overlay") return shell::TitleBarStyle::Overlay;
  return shell::TitleBarStyle::Visible;
}

}  // namespace vorn::bridge

namespace vorn::bridge::args {

std::expected<shell::ResizeEdge, std::string> Decoder<shell::ResizeEdge>::decode(
    const Json& value) {
  return decodeNamed(resizeEdgeNames(), value);
}

// Only a value that does not decode as a string fails here. An unknown name still succeeds,
// because cursorIconFromName has a fallback, so pages get no error for a misspelt cursor.
std::expected<shell::CursorIcon, std::string> Decoder<shell::CursorIcon>::decode(
    const Json& value) {
  auto text = Decoder<std::string>::decode(value);
  if (!text) return std::unexpected(std::move(text.error()));
  return cursorIconFromName(*text);
}

// As with cursors, the error path covers only the string decoding; whatever text comes out of it
// maps to some style.
std::expected<shell::TitleBarStyle, std::string> Decoder<shell::TitleBarStyle>::decode(
    const Json& value) {
  auto text = Decoder<std::string>::decode(value);
  if (!text) return std::unexpected(std::move(text.error()));
  return titleBarStyleFromName(*text);
}

// "effects" is required, while "state", "radius" and "color" may be left out. A null "effects"
// counts as present and is reported as a type mismatch, whereas a null "state" is treated as
// absent.
std::expected<shell::WindowEffects, std::string> Decoder<shell::WindowEffects>::decode(
    const Json& value) {
  if (!value.is_object()) return std::unexpected(typeMismatch(JsonKind::Object, value));
  auto list = value.find("effects");
  if (list == value.end()) return std::unexpected(missingField("effects"));
  if (!list->is_array()) return std::unexpected(typeMismatch(JsonKind::Array, *list));
  shell::WindowEffects effects;
  // Order and duplicates are kept as the page sent them, and an empty array gives an empty list.
  // One name that fails to decode rejects the whole record, including the effects already
  // collected.
  for (const Json& name : *list) {
    auto effect = decodeNamed(effectNames(), name);
    if (!effect) return std::unexpected(std::move(effect.error()));
    effects.effects.push_back(*effect);
  }
  // Without a state, the member keeps the value that WindowEffects gives it by default.
  if (auto state = value.find("state"); state != value.end() && !state->is_null()) {
    auto decoded = decodeNamed(effectStateNames(), *state);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    effects.state = *decoded;
  }
  // The test asks whether decoding failed, not whether the number is zero: a radius of 0 passes
  // and is stored.
  auto radius = optionalMember<double>(value, "radius");
  if (!radius) return std::unexpected(std::move(radius.error()));
  effects.radius = *radius;
  auto color = optionalMember<shell::Color>(value, "color");
  if (!color) return std::unexpected(std::move(color.error()));
  effects.color = *color;
  return effects;
}

// Neither member is required, so {} decodes to the default state. {"progress": 40} sets the amount
// and leaves the status at its default.
std::expected<shell::ProgressBarState, std::string> Decoder<shell::ProgressBarState>::decode(
    const Json& value) {
  if (!value.is_object()) return std::unexpected(typeMismatch(JsonKind::Object, value));
  shell::ProgressBarState progress;
  if (auto status = value.find("status"); status != value.end() && !status->is_null()) {
    auto decoded = decodeNamed(progressStatusNames(), *status);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    progress.status = *decoded;
  }
  auto amount = optionalMember<std::uint64_t>(value, "progress");
  if (!amount) return std::unexpected(std::move(amount.error()));
  progress.progress = *amount;
  return progress;
}

// The member must exist, and its name goes to decodeNamed without any lowering. A null "type" is
// not reported as missing; it reaches decodeNamed like other values.
std::expected<UserAttentionArg, std::string> Decoder<UserAttentionArg>::decode(const Json& value) {
  if (!value.is_object()) return std::unexpected(typeMismatch(JsonKind::Object, value));
  auto type = value.find("type");
  if (type == value.end()) return std::unexpected(missingField("type"));
  auto decoded = decodeNamed(userAttentionNames(), *type);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  return UserAttentionArg{*decoded};
}

// Each bound is independent: {"minWidth": {"Logical": 300}} fills one slot and leaves the other
// three empty. No comparison of minimum with maximum happens here, as the two may be in different
// units.
std::expected<SizeConstraintsArg, std::string> Decoder<SizeConstraintsArg>::decode(
    const Json& value) {
  if (!value.is_object()) return std::unexpected(typeMismatch(JsonKind::Object, value));
  SizeConstraintsArg constraints;
  // Pairs each member name with the field it fills, so one loop serves all four. The pointers
  // refer to the local record and are used only before it is returned. The order also decides
  // which error is reported when several bounds are malformed.
  const std::pair<std::string_view, std::optional<PixelBound>*> bounds[] = {
      {"minWidth", &constraints.minWidth},
      {"minHeight", &constraints.minHeight},
      {"maxWidth", &constraints.maxWidth},
      {"maxHeight", &constraints.maxHeight},
  };
  for (const auto& [name, slot] : bounds) {
    auto bound = decodeBound(value, name);
    if (!bound) return std::unexpected(std::move(bound.error()));
    *slot = *bound;
  }
  return constraints;
}

}  // namespace vorn::bridge::args
