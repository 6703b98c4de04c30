#include "bridge/events/event_delivery.h"

#include "bridge/dispatch/ui_hand_off.h"
#include "bridge/events/event_scripts.h"
#include "bridge/transport/json_text.h"
#include "shell/shell.h"

namespace vorn::bridge::events {

std::expected<void, std::string> EventDelivery::deliver(std::string_view event, const Json& payload,
                                                        const Selector& selector) const {
  auto payloadText = toJsonText(payload);
  if (!payloadText) return std::unexpected(std::move(payloadText.error()));
  std::expected<void, std::string> outcome;
  registry_->forEachSelection(
      event, selector, [&](const std::string& webviewLabel, const std::vector<std::uint32_t>& ids) {
        // Once the loop has ended no queued script runs any more.
        if (!shell_->loopRunning()) {
          outcome = std::unexpected(kEventLoopClosed);
          return false;
        }
        scripts_.evaluate(webviewLabel, deliveryScript(event, *payloadText, ids));
        return true;
      });
  return outcome;
}

}  // namespace vorn::bridge::events
