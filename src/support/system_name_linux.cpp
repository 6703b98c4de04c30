/*
 * Supplies the Linux build's value for systemName, a constant with static lifetime.
 */
#include "support/system_name.h"

namespace vorn::support {

std::string_view systemName() {
  return "linux";
}

}  // namespace vorn::support
