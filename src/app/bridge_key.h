#pragma once
// The per-process bridge key: 16 random bytes written as 20 Z85 characters.
// Every call a page makes must present it.

#include <array>
#include <cstdint>
#include <expected>
#include <string>

namespace vorn::app {

inline constexpr std::size_t kBridgeKeyBytes = 16;
inline constexpr std::size_t kBridgeKeyLength = 20;

// Draws the bytes from the system's secure source in one request. The error
// is the random source's own description.
std::expected<std::string, std::string> generateBridgeKey();

// The key text for given bytes.
std::string bridgeKeyFromBytes(const std::array<std::uint8_t, kBridgeKeyBytes>& bytes);

}  // namespace vorn::app
