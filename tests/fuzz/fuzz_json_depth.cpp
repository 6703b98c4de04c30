// The JSON reader with its depth guard, and writing what it read.
#include "bridge/transport/json_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::bridge;
  const auto text = vorn::fuzz::textOf(data, size);
  for (auto parsed :
       {parseJsonText(text), parsePayloadText(text, "plugin:image|new"), parseMessageText(text)}) {
    if (parsed) (void)toJsonText(*parsed);
  }
  return 0;
}
