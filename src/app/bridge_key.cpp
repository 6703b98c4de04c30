#include "app/bridge_key.h"

#include "support/secure_random.h"
#include "support/z85.h"

namespace vorn::app {

std::string bridgeKeyFromBytes(const std::array<std::uint8_t, kBridgeKeyBytes>& bytes) {
  // 16 is a multiple of 4, so the encoding always exists.
  return *support::z85Encode(bytes);
}

std::expected<std::string, std::string> generateBridgeKey() {
  std::array<std::uint8_t, kBridgeKeyBytes> bytes{};
  if (auto filled = support::secureRandom(bytes); !filled) {
    return std::unexpected(filled.error());
  }
  return bridgeKeyFromBytes(bytes);
}

}  // namespace vorn::app
