// vorn-desktop-testgrants: the program's own start-up with a capability set
// that grants every command to pages on the loopback address. End-to-end
// tests use it to reach commands the program keeps from its pages; it is
// never installed.

#include "app/startup.h"
#include "config/testing/permissive_capability_set.h"
#include "shell/backend.h"

int main() {
  auto backend = vorn::shell::createBackend();
  return vorn::app::runApplication(*backend, std::nullopt,
                                   vorn::config::testing::buildPermissiveTestCapabilitySet);
}
