#pragma once
// Module "app": the application's identity and app-wide controls.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/module.h"
#include "bridge/dispatch/resource_table.h"
#include "shell/types.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

inline constexpr std::string_view kBridgePlatformVersion = "2.11.5";

struct AppIdentity {
  std::string name;
  std::string version;
  std::string identifier;
  std::optional<shell::RgbaImage> defaultIcon;
};

// The installation package the build says the program came in; "app" for a
// program without a package marker (or with one that names no known kind).
std::string_view bundleType(std::string_view marker);
// The marker this build was given (VORN_BUNDLE_TYPE).
std::string_view buildBundleMarker();

std::unique_ptr<Module> makeAppModule(shell::Shell& shell, ResourceTables& resources,
                                      AppIdentity identity);

}  // namespace vorn::bridge

namespace vorn::bridge::args {

// An array of exactly 16 bytes.
template <>
struct Decoder<shell::DataStoreId> {
  static std::expected<shell::DataStoreId, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
