/*
 * Answers a page's fetch by taking the body out of the shared queue, so a second fetch of the same
 * id fails.
 */
#include "bridge/transport/channel_streams/channel_fetch_module.h"

#include "bridge/transport/wire_text.h"

namespace vorn::bridge {

bool ChannelFetchModule::handle(CommandCall& call) {
  if (call.command != "fetch") return false;
  const std::string* header = shell::findHeader(call.request.headers, kChannelIdHeader);
  // An absent header and one that is not a 32-bit decimal number end in the same failure.
  const auto dataId = header ? parseDecimalU32(*header) : std::nullopt;
  if (!dataId) {
    call.responder.respond(fail("missing channel id header"));
    return true;
  }
  auto body = queue_->take(*dataId, call.request.webviewLabel);
  // An id queued for another web view gets this same failure.
  call.responder.respond(body ? ok(std::move(*body)) : fail("data not found"));
  return true;
}

}  // namespace vorn::bridge
