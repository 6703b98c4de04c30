#include "support/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace vorn::support {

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
