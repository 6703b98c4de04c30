#pragma once
// To whom an event is addressed, and whom a listener listens for: everyone,
// the application, or a window / web view / window-with-web-view by label.
// On the wire: {"kind": "Window", "label": "main"}, {"kind": "Any"}, ...

#include <expected>
#include <string>
#include <string_view>

#include "bridge/bridge_types.h"

namespace vorn::bridge::events {

enum class TargetKind { Any, AnyLabel, App, Window, Webview, WebviewWindow };

struct PageEventTarget {
  TargetKind kind = TargetKind::Any;
  std::string label;  // empty for Any and App

  static PageEventTarget any() { return {}; }
  static PageEventTarget labelled(TargetKind kind, std::string label) {
    return {kind, std::move(label)};
  }
  bool operator==(const PageEventTarget&) const = default;
};

// The detail of the argument error on failure.
std::expected<PageEventTarget, std::string> decodeTarget(const Json& value);
Json encodeTarget(const PageEventTarget& target);

// Whether a listener registered for `listener` receives an event sent to
// `event`: "Any" listeners always; otherwise by kind and exact label.
bool selects(const PageEventTarget& event, const PageEventTarget& listener);

}  // namespace vorn::bridge::events
