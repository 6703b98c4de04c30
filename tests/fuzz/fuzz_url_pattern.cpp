// URL patterns: "<pattern>\n<input>\n<base>" compiled and matched.
#include "fuzz_input.h"
#include "support/url/url_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vorn::url::UrlPattern;
  const auto split = vorn::fuzz::parts(vorn::fuzz::textOf(data, size), 3);
  std::optional<std::string_view> base;
  // The base is the last part, so it keeps any further newlines.
  if (split.size() == 3) base = split[2];
  (void)UrlPattern::parseConstructorString(split[0], base);
  auto pattern = UrlPattern::compile(split[0], base);
  // One part means there is no input to match, so this return must come before `split[1]` is read.
  if (!pattern || split.size() < 2) return 0;
  (void)pattern->test(split[1]);
  (void)pattern->exec(split[1], base);
  return 0;
}
