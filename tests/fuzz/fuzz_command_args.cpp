// Command arguments and the shared value forms, read from one JSON body.
#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/transport/json_text.h"
#include "fuzz_input.h"

namespace {

using namespace vorn::bridge;

template <typename T>
void readAs(const BridgeBody& body) {
  (void)args::readAll(body, "fuzz", args::required<T>("value"), args::optional<T>("other"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = vorn::fuzz::textOf(data, size);
  (void)parseHexColor(text);
  // The image command's body reader keeps "rgba" as bytes: both forms are read.
  for (auto parsed : {parseJsonText(text), parsePayloadText(text, "plugin:image|new")}) {
    if (!parsed) continue;
    const BridgeBody body(std::move(*parsed));
    readAs<std::string>(body);
    readAs<bool>(body);
    readAs<double>(body);
    readAs<std::int8_t>(body);
    readAs<std::uint32_t>(body);
    readAs<std::int64_t>(body);
    readAs<std::uint64_t>(body);
    readAs<std::vector<std::uint8_t>>(body);
    readAs<std::vector<std::string>>(body);
    readAs<vorn::shell::Theme>(body);
    readAs<vorn::shell::Color>(body);
    readAs<SizeArg>(body);
    readAs<PositionArg>(body);
    readAs<ImageArg>(body);
    (void)args::readAll(body, "fuzz", args::required<std::vector<std::uint8_t>>("rgba"));
  }
  return 0;
}
