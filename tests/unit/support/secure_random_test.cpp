#include "support/secure_random.h"

#include <gtest/gtest.h>

#include <array>

namespace vorn::support {
namespace {

TEST(SecureRandom, FillsDifferentBytesEachCall) {
  std::array<std::uint8_t, 16> a{}, b{};
  ASSERT_TRUE(secureRandom(a));
  ASSERT_TRUE(secureRandom(b));
  // Equal 128-bit draws, or an all-zero one, mean the buffer was not filled.
  EXPECT_NE(a, b);
  EXPECT_NE(a, (std::array<std::uint8_t, 16>{}));
}

TEST(SecureRandom, ErrorNamesTheSourceAndErrno) {
  EXPECT_EQ(randomSourceError(5), "secure random source failed (errno 5: Input/output error)");
  EXPECT_EQ(randomSourceError(0),
            "secure random source failed (code 65537: errno: did not return a positive value)");
  EXPECT_EQ(randomSourceError(-3), randomSourceError(0));
}

}  // namespace
}  // namespace vorn::support
