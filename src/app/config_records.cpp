#include "app/config_records.h"

#include <exception>
#include <string>

#include "app/fatal.h"

namespace vorn::app {

namespace {

ConfigRecords buildInOrder(CapabilityBuilder buildCapabilities) {
  auto app = config::buildAppConfig();
  if (!app) fatal(app.error());
  config::PackagedAssets assets = config::buildPackagedAssets();
  auto capabilities = buildCapabilities();
  if (!capabilities) fatal(capabilities.error());
  return ConfigRecords{.app = std::move(*app),
                       .assets = std::move(assets),
                       .capabilities = std::move(*capabilities)};
}

}  // namespace

ConfigRecords buildConfigRecords(CapabilityBuilder capabilities) {
  // Running out of memory is the one failure the constants cannot rule out;
  // it must still end in a report that names this thread.
  try {
    return buildInOrder(capabilities);
  } catch (const std::exception& error) {
    fatal(std::string("required result was an error: ") + error.what());
  }
}

}  // namespace vorn::app
