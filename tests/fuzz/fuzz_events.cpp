// Event names and page event targets as pages send them.
#include "bridge/events/event_name.h"
#include "bridge/events/page_event_target.h"
#include "bridge/transport/json_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::bridge;
  const auto text = vorn::fuzz::textOf(data, size);
  (void)events::checkEventName(std::string(text));
  auto parsed = parseJsonText(text);
  if (!parsed) return 0;
  auto target = events::decodeTarget(*parsed);
  if (!target) return 0;
  // What is decoded encodes to a form that decodes to the same target.
  auto again = events::decodeTarget(events::encodeTarget(*target));
  if (!again || !(*again == *target)) __builtin_trap();
  (void)events::selects(*target, *again);
  return 0;
}
