#pragma once
// The compiled-in configuration records, built once on the start-up worker.

#include "config/app_config.h"
#include "config/capability_set.h"
#include "config/packaged_assets.h"

namespace vorn::app {

struct ConfigRecords {
  config::AppConfig app;
  config::PackagedAssets assets;
  config::CapabilitySet capabilities;
};

// Makes the capability set: the program's own, or a test build's.
using CapabilityBuilder = std::expected<config::CapabilitySet, std::string> (*)();

// Builds every record in order. Any failure is fatal on the calling thread
// with the failure's own message.
ConfigRecords buildConfigRecords(CapabilityBuilder capabilities = config::buildCapabilitySet);

}  // namespace vorn::app
