#pragma once
// For test builds only: never linked into the program. Lets end-to-end tests
// reach every command from a page on the loopback address, in any window.

#include <expected>
#include <string>

#include "config/capability_set.h"

namespace vorn::config::testing {

// Every command of the module tables, allowed from the app's own pages and
// from "http://127.0.0.1:*/**", in every window.
std::expected<CapabilitySet, std::string> buildPermissiveTestCapabilitySet();

}  // namespace vorn::config::testing
