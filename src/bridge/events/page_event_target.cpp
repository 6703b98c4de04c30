/*
 * Converts event and listener targets between JSON and PageEventTarget, and matches one against
 * the other. One table ties each wire name to its kind and says whether a label goes with it.
 * decodeTarget searches it by name and encodeTarget by kind, so both directions agree. selects
 * settles the unlabelled cases itself and leaves the labelled ones to reaches.
 */
#include "bridge/events/page_event_target.h"

#include <array>

#include "bridge/dispatch/forms/members.h"

namespace vorn::bridge::events {
namespace {

struct KindName {
  std::string_view name;
  TargetKind kind;
  bool hasLabel;
};

constexpr std::array<KindName, 6> kKinds{{
    {"Any", TargetKind::Any, false},
    {"AnyLabel", TargetKind::AnyLabel, true},
    {"App", TargetKind::App, false},
    {"Window", TargetKind::Window, true},
    {"Webview", TargetKind::Webview, true},
    {"WebviewWindow", TargetKind::WebviewWindow, true},
}};

const KindName& entryOf(TargetKind kind) {
  for (const auto& entry : kKinds) {
    if (entry.kind == kind) return entry;
  }
  // A kind without an entry would be written as "Any", so that entry has to stay first.
  return kKinds[0];
}

// Listener kinds that an event sent to a label of `kind` reaches, besides
// listeners for "Any".
bool reaches(TargetKind event, TargetKind listener) {
  switch (event) {
    case TargetKind::AnyLabel:
      return listener != TargetKind::Any && listener != TargetKind::App;
    case TargetKind::Window:
    case TargetKind::Webview:
    case TargetKind::WebviewWindow:
      // An event to Window "main" reaches Window and AnyLabel listeners of "main", but not
      // WebviewWindow ones.
      return listener == event || listener == TargetKind::AnyLabel;
    default:
      return false;
  }
}

}  // namespace

std::expected<PageEventTarget, std::string> decodeTarget(const Json& value) {
  if (!value.is_object()) {
    return std::unexpected("invalid type: expected an object with a `kind`, got " +
                           std::string(value.type_name()));
  }
  const auto kind = value.find("kind");
  if (kind == value.end()) return std::unexpected(args::missingField("kind"));
  if (!kind->is_string()) return std::unexpected(std::string("`kind` must be a string"));
  const auto& name = kind->get_ref<const std::string&>();
  for (const auto& entry : kKinds) {
    if (entry.name != name) continue;
    // A label sent along with "Any" or "App" is ignored, not refused.
    if (!entry.hasLabel) return PageEventTarget{entry.kind, {}};
    const auto label = value.find("label");
    if (label == value.end()) return std::unexpected(args::missingField("label"));
    if (!label->is_string()) return std::unexpected(std::string("`label` must be a string"));
    return PageEventTarget{entry.kind, label->get<std::string>()};
  }
  return std::unexpected(args::unknownVariant(name, kKinds));
}

Json encodeTarget(const PageEventTarget& target) {
  const auto& entry = entryOf(target.kind);
  Json out{{"kind", std::string(entry.name)}};
  if (entry.hasLabel) out["label"] = target.label;
  return out;
}

bool selects(const PageEventTarget& event, const PageEventTarget& listener) {
  if (listener.kind == TargetKind::Any) return true;
  // This comes before the label comparison because an "Any" event has an empty label, which would
  // not match labelled listeners.
  if (event.kind == TargetKind::Any) return true;
  if (event.kind == TargetKind::App) return listener.kind == TargetKind::App;
  return listener.label == event.label && reaches(event.kind, listener.kind);
}

}  // namespace vorn::bridge::events
