/*
 * Checks the Z85 codec, which maps four bytes to five characters, against a known pair in both
 * directions, at the limits of a group, on input it must refuse, and on its alphabet.
 */
#include "support/z85.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

namespace vorn::support {
namespace {

// The reference vector of the Z85 definition.
constexpr std::array<std::uint8_t, 8> kHelloWorldBytes = {0x86, 0x4F, 0xD2, 0x6F,
                                                          0xB5, 0x59, 0xF7, 0x5B};

TEST(Z85, EncodesReferenceVector) {
  EXPECT_EQ(z85Encode(kHelloWorldBytes), "HelloWorld");
}

TEST(Z85, DecodesReferenceVector) {
  auto bytes = z85Decode("HelloWorld");
  ASSERT_TRUE(bytes);
  // With both end iterators given, a difference in length fails too.
  EXPECT_TRUE(
      std::equal(bytes->begin(), bytes->end(), kHelloWorldBytes.begin(), kHelloWorldBytes.end()));
}

TEST(Z85, ExtremeGroups) {
  const std::array<std::uint8_t, 8> bytes = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // 0xFFFFFFFF is 82, 23, 54, 12, 0 in base 85, which gives "%nSc0".
  EXPECT_EQ(z85Encode(bytes), "00000%nSc0");
  EXPECT_EQ(z85Encode(std::span<const std::uint8_t>{}), "");
}

TEST(Z85, RejectsBadLengthsAndCharacters) {
  const std::array<std::uint8_t, 3> three = {1, 2, 3};
  // Three bytes do not fill a group of four, nor do four characters fill one of five.
  EXPECT_FALSE(z85Encode(three));
  EXPECT_FALSE(z85Decode("Hell"));
  // Five characters long, so only the quote can cause the refusal.
  EXPECT_FALSE(z85Decode("Hell\""));
  EXPECT_FALSE(z85Decode("Hell "));
  // Above 0xFFFFFFFF: "%nSc1" is one more than the largest group.
  EXPECT_FALSE(z85Decode("%nSc1"));
}

TEST(Z85, AlphabetHasNoCharacterThatNeedsEscaping) {
  ASSERT_EQ(kZ85Alphabet.size(), 85u);
  // The set drops duplicates, so a size of 85 means no character repeats.
  std::set<char> distinct(kZ85Alphabet.begin(), kZ85Alphabet.end());
  EXPECT_EQ(distinct.size(), 85u);
  for (char c : std::string_view("\"'\\ \t\r\n`")) EXPECT_FALSE(distinct.contains(c)) << c;
}

}  // namespace
}  // namespace vorn::support
