/*
 * Checks parsing, printing and ordering of semantic versions. parseSemVer returns either a version
 * or an error text, so the tests confirm success before they read the parts, and the malformed
 * cases compare the exact message. Printing must give back the parsed text, and the ordering tests
 * build their operands through the same parser.
 */
#include "support/semver.h"

#include <gtest/gtest.h>

namespace vorn::support {
namespace {

TEST(SemVer, ParsesAllParts) {
  // Only the first hyphen opens the pre-release; later ones belong to identifiers such as "x-y".
  // Build identifiers stay text, so "007" keeps its zeros.
  auto v = parseSemVer("1.20.300-rc.1.x-y+build.007.sha-5");
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 300u);
  EXPECT_EQ(v->preRelease, (std::vector<std::string>{"rc", "1", "x-y"}));
  EXPECT_EQ(v->build, (std::vector<std::string>{"build", "007", "sha-5"}));
  EXPECT_EQ(v->toString(), "1.20.300-rc.1.x-y+build.007.sha-5");
}

TEST(SemVer, CanonicalTextRoundTrips) {
  // "1.0.0--" has a pre-release made of the single identifier "-". The last text holds 2^64 - 1,
  // the largest 64-bit number; one more is rejected as too large in the next test.
  for (const char* text : {"0.1.0", "0.0.0", "10.0.1-alpha", "1.0.0+20130313144700", "1.0.0-0.3.7",
                           "1.0.0-x.7.z.92", "1.0.0--", "18446744073709551615.0.0"}) {
    auto v = parseSemVer(text);
    ASSERT_TRUE(v) << text << ": " << v.error();
    EXPECT_EQ(v->toString(), text);
  }
}

TEST(SemVer, RejectsMalformedText) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "empty version text"},
      {"1.0", "expected three dot-separated version numbers"},
      {"1.0.0.0", "expected three dot-separated version numbers"},
      {"01.0.0", "leading zero in major version number"},
      {"1.00.0", "leading zero in minor version number"},
      {"1.0.01", "leading zero in patch version number"},
      {"1..0", "empty minor version number"},
      {"v1.0.0", "invalid character in major version number"},
      {"1.0.0-01", "leading zero in numeric pre-release identifier"},
      {"1.0.0-", "empty identifier in pre-release"},
      {"1.0.0-a..b", "empty identifier in pre-release"},
      {"1.0.0+", "empty identifier in build metadata"},
      {"1.0.0+a+b", "invalid character in build metadata"},
      {"1.0.0-a_b", "invalid character in pre-release"},
      {" 1.0.0", "invalid character in major version number"},
      {"18446744073709551616.0.0", "major version number too large"},
  };
  for (const auto& c : cases) {
    auto v = parseSemVer(c.text);
    ASSERT_FALSE(v) << c.text;
    EXPECT_EQ(v.error(), c.error) << c.text;
  }
}

TEST(SemVer, PrecedenceFollowsTheStandardChain) {
  // The ordered chain given by the SemVer 2.0.0 text.
  const char* chain[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                         "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                         "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                         "1.1.0",       "2.0.0"};
  // Compares neighbours only, 10 pairs for 11 versions. beta.2 before beta.11 needs a numeric
  // comparison, as text order would reverse them.
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
    auto lower = parseSemVer(chain[i]);
    auto higher = parseSemVer(chain[i + 1]);
    ASSERT_TRUE(lower && higher);
    EXPECT_LT(*lower, *higher) << chain[i] << " < " << chain[i + 1];
    EXPECT_GT(*higher, *lower) << chain[i + 1] << " > " << chain[i];
  }
  // Build metadata takes no part in equality.
  EXPECT_EQ(*parseSemVer("1.0.0+a"), *parseSemVer("1.0.0+b"));
}

}  // namespace
}  // namespace vorn::support
