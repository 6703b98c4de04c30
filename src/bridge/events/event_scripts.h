#pragma once
// The two scripts by which events meet a page: the one that records a new
// listener in the page, and the one that hands an event to chosen listeners.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/events/page_event_target.h"

namespace vorn::bridge::events {

inline constexpr std::string_view kListenersObject = "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view kDeliveryFunction = "__internal_unstable_listeners_function_id__";

// `event` must follow the event name rule: it is written between quotes.
std::string deliveryScript(std::string_view event, std::string_view payloadJson,
                           const std::vector<std::uint32_t>& listenerIds);

std::string registrationScript(std::string_view event, const PageEventTarget& target,
                               std::uint32_t handlerId, std::uint32_t listenerId);

}  // namespace vorn::bridge::events
