#pragma once
// The compiled-in configuration record. Built once at start-up, then read by
// every thread without locks: nothing writes to it after construction.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/semver.h"

namespace vorn::config {

struct PackageInfo {
  std::string name;
  support::SemVer version;
  std::string authors;
  std::string description;
  std::string packageName;
};

// A window the shell would create by itself when the loop is ready.
struct WindowConfig {
  std::string label;
  std::string title;
  std::string url;
  double width = 800;
  double height = 600;
};

struct FileSchemeConfig {
  bool enabled = false;
  std::vector<std::string> scope;  // allowed path patterns
};

enum class SecurityPattern { Brownfield };

struct SecurityConfig {
  std::optional<std::string> contentSecurityPolicy;
  bool freezePrototype = false;
  std::optional<std::vector<std::pair<std::string, std::string>>> customHeaders;
  FileSchemeConfig fileScheme;
  SecurityPattern pattern = SecurityPattern::Brownfield;
};

struct TrayIconConfig {
  std::string iconPath;
};

// Where the application's own pages come from when the program is built.
struct FrontendFolder {
  std::string path;  // relative to the configuration folder
};
struct FrontendUrl {
  std::string url;
};
using FrontendLocation = std::variant<FrontendFolder, FrontendUrl>;

// Compiled-in RGBA pixels, rows top to bottom; the view points at static data.
struct IconPixels {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct AppConfig {
  // Identity.
  std::optional<std::string> productName;
  std::optional<std::string> version;
  std::string identifier;

  PackageInfo packageInfo;

  std::vector<WindowConfig> windows;
  SecurityConfig security;

  // Page API: one script per entry, injected into every main frame.
  bool exposeGlobalApi = false;
  std::vector<std::string_view> globalApiScripts;

  // Platform extras.
  bool privateWindowApi = false;
  std::optional<TrayIconConfig> trayIcon;

  // Build inputs; the running program only sees their products.
  std::optional<FrontendLocation> frontendLocation;
  std::optional<std::string> devServerUrl;
  std::vector<std::string> icons;
  std::map<std::string, nlohmann::json> pluginSettings;

  IconPixels defaultWindowIcon;

  // The frontend location when it is an external URL; none for a folder.
  std::optional<std::string> baseUrl() const;
};

// Two of the compiled-in constants, for what the program says before the
// record is built (its --version line).
std::string_view productName();
std::string_view packageVersion();

// Builds the record from the compiled-in constants. Fails only when the
// version text does not parse; the error says so and carries the reason.
std::expected<AppConfig, std::string> buildAppConfig();

// The same, from a given version text (the constants are fixed at build time;
// this is the seam the failure path is tested through).
std::expected<AppConfig, std::string> buildAppConfig(std::string_view versionText);

}  // namespace vorn::config
