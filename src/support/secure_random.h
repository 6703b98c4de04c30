#pragma once
// The system's secure random source.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace vorn::support {

// Fills `out` from the system's random source in one request (each system
// has its secure_random_<os>.cpp). Fails when the request fails or comes back
// short; the error names the source and the system error number.
std::expected<void, std::string> secureRandom(std::span<std::uint8_t> out);

// The error text for a failed request with `errnoValue` as read after it.
// A value that is not positive gets the internal code 65537.
std::string randomSourceError(int errnoValue);

}  // namespace vorn::support
