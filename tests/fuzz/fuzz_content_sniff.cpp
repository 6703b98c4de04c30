// Content types of packaged content: "<path>\n<body>".
#include "fuzz_input.h"
#include "support/content_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::support;
  const auto text = vorn::fuzz::textOf(data, size);
  (void)sniffSignature(text);
  // Input without a newline comes back as one part, so the whole text serves as the path and the
  // body is passed as empty.
  const auto split = vorn::fuzz::parts(text, 2);
  (void)contentTypeFor(split[0], split.size() == 2 ? split[1] : std::string_view{});
  return 0;
}
