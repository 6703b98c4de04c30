#include "support/glob/label_glob.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct GlobCase {
  const char* pattern;
  const char* label;
  bool matches;
};

const GlobCase kCases[] = {
    // A plain pattern is the label itself, whole and case-sensitive.
    {"main", "main", true},
    {"main", "Main", false},
    {"main", "main2", false},
    {"main", "mai", false},
    {"main", "", false},
    {"", "", true},
    {"", "main", false},
    // '*' and '**' take any run, the empty run and '/' included.
    {"*", "", true},
    {"*", "a/b:c", true},
    {"main*", "main", true},
    {"main*", "main-settings", true},
    {"*/*", "a/b", true},
    {"*/*", "ab", false},
    {"**", "deep/er/label", true},
    {"a/**/z", "a/b/c/z", true},
    {"a*z", "a/z", true},
    // '?' is exactly one character, a multi-byte letter counting as one.
    {"?", "a", true},
    {"?", "", false},
    {"?", "ab", false},
    {"?", "/", true},
    {"??", "\xC3\xA9", false},
    {"?", "\xC3\xA9", true},
    {"wind?w", "window", true},
    // Bracket classes and '!' negation.
    {"[abc]", "b", true},
    {"[abc]", "d", false},
    {"[a-z]x", "qx", true},
    {"[a-z]x", "Qx", false},
    {"[!abc]", "d", true},
    {"[!abc]", "a", false},
    {"[!a-z]", "_", true},
    // A leading '.' gets no special treatment.
    {"*", ".hidden", true},
    {"?x", ".x", true},
    // A '[' without its ']' is an ordinary character; ']' first is literal.
    {"[ab", "[ab", true},
    {"[ab", "a", false},
    {"[]a]", "]", true},
    {"[!]]", "]", false},
    {"\\*", "*", true},
    {"\\*", "x", false},
    // Back-tracking over several stars.
    {"*a*b*c", "xxaxxbxxcxxc", true},
    {"*a*b*c", "xxaxxbxxcxxd", false},
};

TEST(LabelGlob, MatchesTheWholeLabel) {
  for (const auto& c : kCases) {
    EXPECT_EQ(vorn::glob::matchLabel(c.pattern, c.label), c.matches)
        << "pattern '" << c.pattern << "' label '" << c.label << "'";
  }
}

TEST(LabelGlob, OneCharacterIsOneCodePointWhateverTheProcessLocale) {
  // The C locale would make '?' a byte; matching must not depend on it.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_CTYPE, "C");
  EXPECT_TRUE(vorn::glob::matchLabel("f?o", "f\xC3\xB6o"));
  EXPECT_FALSE(vorn::glob::matchLabel("f??o", "f\xC3\xB6o"));
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(LabelGlob, ManyStarsStayFast) {
  // Exponential back-tracking would not finish within the test time.
  const std::string pattern = std::string(30, '*').append("a*").append(std::string(30, '*')) + "b";
  const std::string label(5000, 'a');
  EXPECT_FALSE(vorn::glob::matchLabel(pattern, label));
  std::string patternMany;
  for (int i = 0; i < 200; ++i) patternMany += "*a";
  EXPECT_FALSE(vorn::glob::matchLabel(patternMany + "b", std::string(400, 'a')));
}

}  // namespace
