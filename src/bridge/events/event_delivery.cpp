/*
 * Sends an event to page listeners by walking the registry and queuing one script for each web
 * view it serves. Both public calls go through deliverWhere, which lets the registry pick the
 * listener ids per web view. The registry holds its lock during the whole walk, so nothing called
 * from the callback may come back to the registry.
 */
#include "bridge/events/event_delivery.h"

#include "bridge/dispatch/ui_hand_off.h"
#include "bridge/events/event_scripts.h"
#include "bridge/transport/json_text.h"
#include "shell/shell.h"

namespace vorn::bridge::events {

std::expected<void, std::string> EventDelivery::deliver(std::string_view event, const Json& payload,
                                                        const Selector& selector) const {
  // Without a label, a web view that holds the event gets a script even if no listener there was
  // picked, with an empty id list.
  auto delivered = deliverWhere(std::nullopt, event, payload, selector);
  if (!delivered) return std::unexpected(std::move(delivered.error()));
  return {};
}

std::expected<bool, std::string> EventDelivery::deliverTo(std::string_view webviewLabel,
                                                          std::string_view event,
                                                          const Json& payload,
                                                          const Selector& selector) const {
  return deliverWhere(webviewLabel, event, payload, selector);
}

std::expected<bool, std::string> EventDelivery::deliverWhere(
    std::optional<std::string_view> webviewLabel, std::string_view event, const Json& payload,
    const Selector& selector) const {
  // Done once and before the walk, so a payload that cannot be written as text fails with no web
  // view served.
  auto payloadText = toJsonText(payload);
  if (!payloadText) return std::unexpected(std::move(payloadText.error()));
  // Stays false until a listener is picked; a closed loop overwrites even an earlier true.
  std::expected<bool, std::string> outcome = false;
  registry_->forEachSelection(event, selector,
                              [&](const std::string& label, const std::vector<std::uint32_t>& ids) {
                                // A web view of its own is served only when a listener there was
                                // picked.
                                if (webviewLabel && (label != *webviewLabel || ids.empty()))
                                  return true;
                                // Once the loop has ended no queued script runs any more.
                                if (!shell_->loopRunning()) {
                                  outcome = std::unexpected(kEventLoopClosed);
                                  // False ends the walk, so later web views are not tried.
                                  return false;
                                }
                                scripts_.evaluate(label, deliveryScript(event, *payloadText, ids));
                                if (!ids.empty()) outcome = true;
                                return true;
                              });
  return outcome;
}

}  // namespace vorn::bridge::events
