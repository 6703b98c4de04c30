#include "app/config_records.h"

#include "app/fatal.h"

namespace vorn::app {

ConfigRecords buildConfigRecords() {
  auto app = config::buildAppConfig();
  if (!app) fatal(app.error());
  config::PackagedAssets assets = config::buildPackagedAssets();
  auto capabilities = config::buildCapabilitySet();
  if (!capabilities) fatal(capabilities.error());
  return ConfigRecords{.app = std::move(*app),
                       .assets = std::move(assets),
                       .capabilities = std::move(*capabilities)};
}

}  // namespace vorn::app
