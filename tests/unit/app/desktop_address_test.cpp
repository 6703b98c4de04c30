#include "app/desktop_address.h"

#include <gtest/gtest.h>

namespace vorn::app {
namespace {

constexpr std::string_view kHost = "cloud.example.test";

TEST(DesktopAddress, NormalisesTheVariable) {
  struct Case {
    std::optional<std::string> value;
    std::string text;
  };
  const Case cases[] = {
      {std::nullopt, "https://cloud.example.test"},
      {"", "https://cloud.example.test"},
      {" \t\r\n\v\f", "https://cloud.example.test"},
      {"\u00A0\u3000\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u0085",
       "https://cloud.example.test"},
      {"  https://example.test/app/  ", "https://example.test/app"},
      {"\u3000https://example.test/\u00A0", "https://example.test"},
      {"https://example.test///", "https://example.test"},
      {"https://example.test/?q=a/", "https://example.test/?q=a"},
      {"///", ""},
      {"/", ""},
      // Slashes inside stay; white space uncovered by removing slashes stays.
      {"https://example.test/a//b", "https://example.test/a//b"},
      {"https://example.test/ /", "https://example.test/ "},
      // Characters that are not White_Space are not trimmed.
      {"\u200Bhttps://example.test\u200B", "\u200Bhttps://example.test\u200B"},
      // Not valid UTF-8 counts as empty: a lone continuation byte, an overlong
      // '/', an encoded surrogate, a truncated sequence.
      {"https://example.test/\x80", "https://cloud.example.test"},
      {"https://example.test\xC0\xAF", "https://cloud.example.test"},
      {"https://example.test/\xED\xA0\x80", "https://cloud.example.test"},
      {"https://example.test/\xE3\x80", "https://cloud.example.test"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(desktopAddressText(c.value, kHost), c.text) << (c.value ? *c.value : "<unset>");
  }
}

}  // namespace
}  // namespace vorn::app
