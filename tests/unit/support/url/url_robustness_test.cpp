/*
 * Feeds seeded pseudo-random text to the URL parser and the pattern compiler, and checks
 * properties that must hold whatever the input is. RandomText joins a chosen prefix to a random
 * tail, and each test seeds its own generator, so neither test shifts the other's inputs. A
 * rejected input must carry an error text, an accepted one goes on to the consistency checks, and
 * a final count catches a run that rejected nearly everything.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/url/url.h"
#include "support/url/url_pattern.h"

namespace {

using vorn::url::Url;
using vorn::url::UrlPattern;

// Random texts built from the characters the parsers treat specially, so
// that most inputs reach deep states. The seed is fixed: failures repeat.
class RandomText {
 public:
  explicit RandomText(std::string_view alphabet, std::vector<std::string> starts)
      : alphabet_(alphabet), starts_(std::move(starts)) {}

  std::string next(std::mt19937& rng) {
    // The modulo needs a non-empty list of starts, and the one below a non-empty alphabet. Adding
    // or reordering draws changes all later inputs of a seed.
    std::string text = starts_[rng() % starts_.size()];
    const std::size_t length = rng() % 24;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet_[rng() % alphabet_.size()]);
    return text;
  }

 private:
  // A view, not a copy: the characters must outlive this object, as the string literals passed
  // below do.
  std::string_view alphabet_;
  std::vector<std::string> starts_;
};

TEST(UrlRobustness, SerialisationIsStableForRandomInputs) {
  using namespace std::string_view_literals;
  RandomText text("aZ09.:/\\?#@[]%2eEfF-+x \t\x01\x7f\xc3\xa9\xff|^'\"<>{}`"sv,
                  {"", "http://", "https://", "file:", "file:///", "foo:", "foo://",
                   "ws:", "http://[", "http://0x", "data:", "//", "/", "?", "#", "C:"});
  const auto base = Url::parse("http://user:pw@base.example:8080/a/b/c?q#f");
  const auto fileBase = Url::parse("file:///C:/dir/file");
  const auto opaqueBase = Url::parse("sc:opaque");
  ASSERT_TRUE(base && fileBase && opaqueBase);
  std::mt19937 rng(20240601);
  int parsed = 0;
  for (int i = 0; i < 30000; ++i) {
    const std::string input = text.next(rng);
    // Null means no base, so each input is parsed four times and can add up to four to the count.
    for (const Url* against :
         {static_cast<const Url*>(nullptr), &*base, &*fileBase, &*opaqueBase}) {
      const auto url = Url::parse(input, against);
      if (!url) {
        EXPECT_FALSE(url.error().reason.empty());
        continue;
      }
      ++parsed;
      // A serialised URL parses back to itself.
      const std::string href = url->href();
      const auto again = Url::parse(href);
      ASSERT_TRUE(again) << "input '" << input << "' gave '" << href
                         << "': " << again.error().reason;
      EXPECT_EQ(again->href(), href) << "input '" << input << "'";
      EXPECT_EQ(url->protocol() + (url->hostKind() == vorn::url::HostKind::None ? "" : "//"),
                href.substr(0, url->protocol().size() +
                                   (url->hostKind() == vorn::url::HostKind::None ? 0 : 2)));
    }
  }
  EXPECT_GT(parsed, 10000);  // the corpus did reach the parser's success paths
}

TEST(UrlRobustness, RandomPatternsCompileOrFailCleanly) {
  using namespace std::string_view_literals;
  RandomText text(":*?+(){}\\/ab.[]#@|^$09"sv,
                  {"", "https://", "http://h", "/", "*://", "{", ":a", "(", "data\\:"});
  const Url target = *Url::parse("https://a.b/c/d?e#f");
  std::mt19937 rng(77);
  int compiled = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string input = text.next(rng);
    // The base lets texts that name no protocol, such as "/a", compile too.
    const auto pattern = UrlPattern::compile(input, "https://base.example/x/");
    if (!pattern) {
      EXPECT_FALSE(pattern.error().message.empty());
      continue;
    }
    ++compiled;
    // Whatever a pattern is, a match and its groups must agree.
    const bool matched = pattern->test(target);
    EXPECT_EQ(pattern->exec(target).has_value(), matched) << input;
  }
  EXPECT_GT(compiled, 1000);
}

}  // namespace
