#include "support/secure_random.h"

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

}  // namespace vorn::support
