#include "app/startup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/bridge_key.h"
#include "app/config_records.h"
#include "app/desktop_address.h"
#include "app/fatal.h"
#include "app/link_opening.h"
#include "app/setup_hook.h"
#include "app/shell_events.h"
#include "app/startup_worker.h"
#include "bridge/access/access_check.h"
#include "bridge/bridge.h"
#include "bridge/dispatch/resource_table.h"
#include "bridge/dispatch/shell_error_text.h"
#include "bridge/modules/core_modules.h"
#include "bridge/modules/menu/menu_handlers.h"
#include "bridge/page/bootstrap.h"
#include "build_config.h"
#include "shell/menu/default_menu.h"

namespace vorn::app {

namespace {

constexpr std::string_view kCloudHost = VORN_CLOUD_HOST;

ConfigRecords buildRecordsOnWorker(CapabilityBuilder capabilities) {
  std::optional<ConfigRecords> records;
  auto ran = runOnStartupWorker(
      [&records, capabilities] { records.emplace(buildConfigRecords(capabilities)); });
  if (!ran) fatal(ran.error());
  return std::move(*records);
}

// The pages that may ask for permissions are the pages the access rules
// admit, decided by the bridge's own check over the same rules.
std::function<bool(std::string_view)> permissionPages(const ConfigRecords& records) {
  auto access = std::make_shared<const bridge::AccessCheck>(records.capabilities,
                                                            bridge::localContentOf(records.app));
  return [access](std::string_view pageUrl) { return access->admitsPage(pageUrl); };
}

shell::ShellSettings shellSettingsFor(const ConfigRecords& records,
                                      const std::optional<StartLink>& link) {
  const config::AppConfig& app = records.app;
  const auto& icon = app.defaultWindowIcon;
  return shell::ShellSettings{
      .identifier = app.identifier,
      .appName = app.packageInfo.name,
      .appVersion = app.packageInfo.version.toString(),
      .defaultIcon =
          shell::RgbaImage{
              .rgba = std::vector<std::uint8_t>(icon.rgba.begin(), icon.rgba.end()),
              .width = icon.width,
              .height = icon.height,
          },
      .admitsPage = permissionPages(records),
      .startLink = link ? std::optional(link->link) : std::nullopt,
  };
}

SetupHookInputs setupHookInputs(bridge::Bridge& bridge, const std::optional<StartLink>& link) {
  return SetupHookInputs{
      .desktopUrlValue = readDesktopUrlVariable(),
      .cloudHost = std::string(kCloudHost),
      .linkAddress = link ? std::optional(link->address) : std::nullopt,
      .prepareWebView =
          [&bridge](shell::WebViewSpec& spec, std::string_view windowLabel) {
            bridge.prepareWebView(spec, windowLabel);
          },
      .log = writeToStderr,
  };
}

// Where links handed over later are placed: the cloud origin of this run.
std::expected<url::Url, std::string> cloudAddress() {
  auto address = resolveDesktopAddress(readDesktopUrlVariable(), kCloudHost);
  if (!address) return std::unexpected(std::move(address.error()));
  return std::move(address->url);
}

}  // namespace

int runApplication(shell::Backend& backend, std::optional<StartLink> link,
                   CapabilityBuilder capabilities) {
  // 1. The key exists before anything else, so nothing can start without it.
  auto bridgeKey = generateBridgeKey();
  if (!bridgeKey) fatal("required result was an error: " + bridgeKey.error());

  // 2. Rendered once; every page of every web view gets this text.
  const shell::PlatformFacts& platform = backend.facts();
  std::string bootstrapScript = bridge::renderBootstrapScript(*bridgeKey, platform.osName);

  // 3. The hook runs once the loop is ready; the bridge that equips the main
  // web view exists by then.
  bridge::Bridge* bridgeForHook = nullptr;
  auto setupHook = [&bridgeForHook, &link](shell::Shell& shell) {
    return runSetupHook(shell, setupHookInputs(*bridgeForHook, link));
  };

  // 4. On the start-up worker; this thread waits for it.
  ConfigRecords records = buildRecordsOnWorker(capabilities);

  // 5. Hand-off: the shell, the bridge with its modules, then the event loop.
  // The resource tables and the listener registry outlive the shell, whose
  // observer uses them.
  bridge::ResourceTables resources;
  bridge::events::ListenerRegistry listeners;
  std::unique_ptr<shell::Shell> shell = backend.createShell(shellSettingsFor(records, link));
  bridge::Bridge bridge(bridge::BridgeSetup{
      .shell = *shell,
      .config = records.app,
      .assets = records.assets,
      .capabilities = records.capabilities,
      .bridgeKey = std::move(*bridgeKey),
      .bootstrapScript = std::move(bootstrapScript),
      .osName = platform.osName,
  });
  const bridge::events::EventDelivery events(*shell, listeners, bridge.pageScripts());
  bridge::menus::MenuHandlers menuHandlers(bridge.channels());
  shell->setObserver(programObserver(ProgramObserverParts{
      .events = events,
      .channelData = bridge.channels().queue(),
      .resources = resources,
      .menus = menuHandlers.observer(),
      .links = openReceivedLinks(LinkOpening{
          .cloudAddress = cloudAddress(),
          .events = events,
          .log = writeToStderr,
      }),
  }));
  bridge::registerCoreModules(
      bridge.modules(), bridge::ModuleContext{
                            .shell = *shell,
                            .config = records.app,
                            .platform = platform,
                            .resources = resources,
                            .events = events,
                            .menuHandlers = menuHandlers,
                            .prepareWebView =
                                [&bridge](shell::WebViewSpec& spec, std::string_view windowLabel) {
                                  bridge.prepareWebView(spec, windowLabel);
                                },
                        });
  bridgeForHook = &bridge;
  // The application menu is in place before the loop, so the first window
  // already shows it.
  const auto& package = records.app.packageInfo;
  shell->setAppMenu(shell::menu::buildInstalledAppMenu(package.name, package.version.toString()));
  auto status = shell->run([&] {
    if (auto done = setupHook(*shell); !done) fatal(setupFailureMessage(done.error()));
  });
  if (!status) {
    fatal("error while building VORN desktop: " + bridge::shellErrorText(status.error()));
  }
  return *status;
}

}  // namespace vorn::app
