// URL parsing alone and against a base: "<input>" or "<base>\n<input>".
#include "fuzz_input.h"
#include "support/url/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vorn::url::Url;
  const auto text = vorn::fuzz::textOf(data, size);
  if (auto alone = Url::parse(text)) {
    // A serialised URL parses again to itself.
    auto again = Url::parse(alone->href());
    if (!again || again->href() != alone->href()) __builtin_trap();
    (void)alone->origin();
  }
  const auto split = vorn::fuzz::parts(text, 2);
  if (split.size() == 2) {
    if (auto base = Url::parse(split[0])) {
      if (auto url = Url::parse(split[1], &*base)) (void)url->href();
      (void)Url::canParse(split[1], &*base);
    }
  }
  return 0;
}
