// Posted messages of the message-handler transport, decoded and answered.
#include "bridge/transport/fallback_transport.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::bridge;
  const auto text = vorn::fuzz::textOf(data, size);
  // The page address and label are fixed, so only the message varies. A decoded call gets its own
  // body back as a successful answer, using its callback and error.
  auto call = decodeFallbackMessage(text, "https://page.test/", "main");
  if (!call) {
    (void)decodeFailureScript(call.error());
    return 0;
  }
  (void)renderFallbackAnswer(call->callback, call->error, ok(std::move(call->body)));
  return 0;
}
