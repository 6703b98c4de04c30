#include "support/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace vorn::support {

namespace {
// Not an errno value: marks a failure where errno said nothing useful.
constexpr int kNoErrnoCode = 65537;
}  // namespace

std::string randomSourceError(int errnoValue) {
  if (errnoValue <= 0) {
    return "secure random source failed (code " + std::to_string(kNoErrnoCode) +
           ": errno: did not return a positive value)";
  }
  return "secure random source failed (errno " + std::to_string(errnoValue) + ": " +
         std::strerror(errnoValue) + ")";
}

std::expected<void, std::string> secureRandom(std::span<std::uint8_t> out) {
  if (out.empty()) return {};
  errno = 0;
  const ssize_t got = ::getrandom(out.data(), out.size(), 0);
  if (got < 0) return std::unexpected(randomSourceError(errno));
  // Requests up to 256 bytes are never cut short once the pool is ready, so a
  // short answer is a failure, not something to top up.
  if (static_cast<std::size_t>(got) != out.size()) return std::unexpected(randomSourceError(0));
  return {};
}

}  // namespace vorn::support
