#pragma once
// Module "event": page listeners and the events pages send each other.

#include <memory>
#include <string>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/module.h"
#include "bridge/events/event_delivery.h"
#include "bridge/events/page_event_target.h"

namespace vorn::bridge {

// A name that follows the event name rule.
struct EventName {
  std::string text;
};

std::unique_ptr<Module> makeEventModule(events::EventDelivery delivery);

// The module's page script: how a page drops one of its listeners.
std::string eventPageScript();

}  // namespace vorn::bridge

namespace vorn::bridge::args {

template <>
struct Decoder<EventName> {
  static std::expected<EventName, std::string> decode(const Json& value);
};

template <>
struct Decoder<events::PageEventTarget> {
  static std::expected<events::PageEventTarget, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
