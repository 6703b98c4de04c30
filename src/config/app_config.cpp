/*
 * Turns compiled-in constants, generated icon pixels and the page script into one AppConfig
 * record. The version text is the single input that can fail, so it is parsed before the record is
 * started and no half-filled config is returned. The no-argument builder forwards the build's own
 * version to the overload that does the work. Icon and script entries are views, so the data
 * behind them has to outlive every copy of the record.
 */
#include "config/app_config.h"

#include "build_config.h"
#include "config/default_icon.h"
#include "global_api_script.h"

namespace vorn::config {

namespace {

constexpr std::string_view kProductName = "VORN";
constexpr std::string_view kVersion = VORN_VERSION;
constexpr std::string_view kIdentifier = "app.vorn.desktop";
constexpr std::string_view kAuthors = "VORN";
constexpr std::string_view kDescription = "VORN desktop shell (Kovra WebView of the VORN cloud UI)";
constexpr std::string_view kPackageName = "vorn-desktop";

// The span refers to the generated array without copying it. Size, width and height have to
// describe the same image.
IconPixels defaultIcon() {
  return IconPixels{
      .rgba =
          std::span<const std::uint8_t>(generated::kDefaultIconRgba, generated::kDefaultIconSize),
      .width = generated::kDefaultIconWidth,
      .height = generated::kDefaultIconHeight,
  };
}

}  // namespace

std::optional<std::string> AppConfig::baseUrl() const {
  if (!frontendLocation) return std::nullopt;
  // The variant is tested by type, so the folder set by buildAppConfig yields no URL here.
  if (const auto* external = std::get_if<FrontendUrl>(&*frontendLocation)) return external->url;
  return std::nullopt;
}

std::string_view productName() {
  return kProductName;
}

std::string_view packageVersion() {
  return kVersion;
}

std::expected<AppConfig, std::string> buildAppConfig() {
  return buildAppConfig(kVersion);
}

std::expected<AppConfig, std::string> buildAppConfig(std::string_view versionText) {
  auto version = support::parseSemVer(versionText);
  if (!version) {
    return std::unexpected("required result was an error: invalid version \"" +
                           std::string(versionText) + "\": " + version.error());
  }

  AppConfig config;
  config.productName = std::string(kProductName);
  // The text is kept exactly as given, while packageInfo below holds its parsed form.
  config.version = std::string(versionText);
  config.identifier = std::string(kIdentifier);

  config.packageInfo = PackageInfo{
      .name = std::string(kProductName),
      .version = std::move(*version),
      .authors = std::string(kAuthors),
      .description = std::string(kDescription),
      .packageName = std::string(kPackageName),
  };

  config.security = SecurityConfig{};  // no policy, no extra headers, no file scheme
  config.exposeGlobalApi = true;
  // The page API bundle, built from src/bridge/scripts/api.
  config.globalApiScripts = {generated::globalApi};

  config.privateWindowApi = false;
  config.frontendLocation = FrontendFolder{"../ui-placeholder"};
  config.icons = {"../icons/32x32.png", "../icons/128x128.png", "../icons/128x128@2x.png",
                  "../icons/icon.icns"};
  config.defaultWindowIcon = defaultIcon();
  return config;
}

}  // namespace vorn::config
