// The language pages get: the locale's own, and US English where the locale
// names no language at all.
#include <gtest/gtest.h>

#include <string>

#include "shell/desktop/page_language.h"

namespace vorn::shell {
namespace {

TEST(PageLanguage, LocalesWithoutALanguageGiveUsEnglish) {
  for (const char* locale : {"C", "C.UTF-8", "C.utf8", "POSIX", "POSIX.UTF-8", "C@euro", ""}) {
    EXPECT_EQ(pageLanguage(locale), "en-US") << locale;
  }
}

TEST(PageLanguage, RealLocalesBecomeTheirTags) {
  struct Case {
    const char* locale;
    const char* tag;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de-DE"},
      {"de_DE", "de-DE"},
      {"en_GB.utf8", "en-GB"},
      {"sr_RS@latin", "sr-RS"},
      {"ca_ES.UTF-8@valencia", "ca-ES"},
      {"fr", "fr"},
      {"Cy_GB", "Cy-GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(pageLanguage(c.locale), c.tag) << c.locale;
}

}  // namespace
}  // namespace vorn::shell
