/*
 * Builds the "app" command module from fixed facts about the application and controls that act on
 * the whole shell. The facts become JSON once, when the module is made, and are answered on the
 * caller. Commands that call into the shell run on a worker and hand that call to the UI thread,
 * and a failed hand-off becomes the command's error. Handlers keep plain pointers to the shell and
 * the resource tables, so both must outlive the module.
 */
#include "bridge/modules/app.h"

#include <array>
#include <vector>

#include "bridge/dispatch/command_module.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/dispatch/image_resource.h"
#include "bridge/dispatch/shell_error_text.h"
#include "bridge/dispatch/ui_hand_off.h"
#include "build_config.h"
#include "shell/shell.h"

namespace vorn::bridge {

namespace {

constexpr std::array<std::string_view, 6> kBundleTypes = {"deb", "rpm",  "appimage",
                                                          "msi", "nsis", "app"};

// Suits commands with nothing to return: success becomes JSON null, failure passes on its error
// text.
Reply nullOr(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Json(nullptr);
}

std::vector<CommandSpec> identityCommands(std::shared_ptr<const AppIdentity> identity) {
  std::vector<CommandSpec> commands;
  // The reference to the list is used only while this function runs; each stored handler owns a
  // copy of its value.
  auto constant = [&commands](std::string name, Json value) {
    commands.push_back(declare(std::move(name), Runs::OnCaller,
                               [value](const CommandCall&) -> Reply { return value; }));
  };
  constant("name", identity->name);
  constant("version", identity->version);
  constant("identifier", identity->identifier);
  constant("kovra_version", std::string(kBridgePlatformVersion));
  constant("bundle_type", std::string(bundleType(buildBundleMarker())));
  constant("supports_multiple_windows", true);
  return commands;
}

}  // namespace

// Returns the table's own text, not the marker, so the result does not depend on the marker's
// storage. The comparison is exact: "deb" gives "deb", while "DEB" gives "app".
std::string_view bundleType(std::string_view marker) {
  for (auto known : kBundleTypes) {
    if (marker == known) return known;
  }
  return "app";
}

std::string_view buildBundleMarker() {
  return VORN_BUNDLE_TYPE;
}

std::unique_ptr<Module> makeAppModule(shell::Shell& shell, ResourceTables& resources,
                                      AppIdentity identity) {
  // Shared because the icon handler still reads the identity after this function has returned.
  auto shared = std::make_shared<const AppIdentity>(std::move(identity));
  std::vector<CommandSpec> commands = identityCommands(shared);
  shell::Shell* ui = &shell;
  ResourceTables* tables = &resources;

  // Registers app_show on the first pass and app_hide on the second; each handler captures its own
  // copy of the flag.
  for (bool visible : {true, false}) {
    commands.push_back(
        declare(visible ? "app_show" : "app_hide", Runs::OnWorker,
                [ui, visible](const CommandCall&) -> Reply {
                  return nullOr(runOnUi(*ui, [ui, visible] { ui->setAllWindowsVisible(visible); }));
                }));
  }

  commands.push_back(declare(
      "default_window_icon", Runs::OnCaller, [shared, tables](const CommandCall& call) -> Reply {
        // Having no icon is a normal answer, null, and not an error.
        if (!shared->defaultIcon) return Json(nullptr);
        // Each call makes a new ImageResource in the calling web view's table, and the identifier
        // returned belongs to that table.
        auto rid = tables->tableFor(call.request.webviewLabel)
                       ->add(std::make_shared<ImageResource>(*shared->defaultIcon));
        if (!rid) return std::unexpected(std::move(rid.error()));
        return Json(*rid);
      }));

  commands.push_back(declare(
      "set_app_theme", Runs::OnWorker,
      [ui](const CommandCall&, std::optional<shell::Theme> theme) -> Reply {
        // An absent theme is passed on as an empty optional, so the shell sees the difference
        // between no choice and a light or dark one.
        return nullOr(runOnUi(*ui, [ui, theme] { ui->setAppTheme(theme); }));
      },
      args::optional<shell::Theme>("theme")));

  // There is no dock on this platform: the argument is checked, nothing changes.
  commands.push_back(declare(
      "set_dock_visibility", Runs::OnWorker,
      [](const CommandCall&, bool) -> Reply { return Json(nullptr); },
      args::required<bool>("visible")));

  commands.push_back(
      declare("fetch_data_store_identifiers", Runs::OnWorker, [ui](const CommandCall&) -> Reply {
        auto ids = runOnUiFor(*ui, [ui] { return ui->dataStoreIdentifiers(); });
        if (!ids) return std::unexpected(std::move(ids.error()));
        Json list = Json::array();
        for (const auto& id : *ids) list.push_back(id);
        return list;
      }));

  commands.push_back(declare(
      "remove_data_store", Runs::OnWorker,
      [ui](const CommandCall&, shell::DataStoreId id) -> Reply {
        // The result has two layers: the outer one fails when the hand-off to the UI thread fails,
        // the inner one when the shell reports an error of its own. Both have to be checked before
        // the removal counts as done.
        auto removed = runOnUiFor(*ui, [ui, id] { return ui->removeDataStore(id); });
        if (!removed) return std::unexpected(std::move(removed.error()));
        if (!*removed) return std::unexpected(shellErrorText(removed->error()));
        return Json(nullptr);
      },
      args::required<shell::DataStoreId>("uuid")));

  return std::make_unique<CommandModule>("app", shell, std::move(commands));
}

}  // namespace vorn::bridge

namespace vorn::bridge::args {

std::expected<shell::DataStoreId, std::string> Decoder<shell::DataStoreId>::decode(
    const Json& value) {
  auto bytes = Decoder<std::vector<std::uint8_t>>::decode(value);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  shell::DataStoreId id{};
  // Checked before the copy, which would otherwise run past the fixed-size identifier or leave its
  // tail zero. An array of 15 gives "expected an array of 16 bytes, found 15 elements".
  if (bytes->size() != id.size()) {
    return std::unexpected("expected an array of 16 bytes, found " + std::to_string(bytes->size()) +
                           " elements");
  }
  std::copy(bytes->begin(), bytes->end(), id.begin());
  return id;
}

}  // namespace vorn::bridge::args
