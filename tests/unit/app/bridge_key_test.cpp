/*
 * Checks that drawn bridge keys have the set length and alphabet and differ, and that fixed bytes
 * encode to a known key.
 */
#include "app/bridge_key.h"

#include <gtest/gtest.h>

#include "support/z85.h"

namespace vorn::app {
namespace {

TEST(BridgeKey, IsTwentyZ85CharactersAndDiffersPerDraw) {
  auto first = generateBridgeKey();
  auto second = generateBridgeKey();
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  for (const auto& key : {*first, *second}) {
    EXPECT_EQ(key.size(), kBridgeKeyLength);
    EXPECT_EQ(key.find_first_not_of(support::kZ85Alphabet), std::string::npos) << key;
  }
  EXPECT_NE(*first, *second);
}

// Four bytes form one big-endian number written as five characters, so 0x864FD26F gives "Hello"
// and 16 bytes give 20 characters.
TEST(BridgeKey, GroupsAreEncodedInByteOrder) {
  // Two copies of the reference vector, then the extreme groups.
  const std::array<std::uint8_t, kBridgeKeyBytes> bytes = {
      0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bridgeKeyFromBytes(bytes), "HelloWorld00000%nSc0");
}

}  // namespace
}  // namespace vorn::app
