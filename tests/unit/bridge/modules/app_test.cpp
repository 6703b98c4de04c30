/*
 * Drives the app commands the way a page would: each call goes through a ModuleRegistry filled by
 * registerCoreModules, under the name "plugin:app|command". A FakeShell takes the place of the
 * platform, so a test checks two ends: the answer the caller gets, and the requests the shell
 * recorded or the state it was given beforehand. Resources made by one command are read back
 * through the image commands, which works because the modules share one set of resource tables.
 */
#include <gtest/gtest.h>

#include "bridge/modules/app.h"
#include "bridge/modules/core_modules.h"
#include "config/app_config.h"
#include "fakes/fake_platform_facts.h"
#include "fakes/fake_shell.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using testing::invoke;

struct AppModuleTest : ::testing::Test {
  void SetUp() override {
    // The config has to be in place before registration, since the module context is built from
    // it. A failed ASSERT here leaves SetUp early with an empty registry, and gtest then skips the
    // test body.
    auto built = config::buildAppConfig();
    ASSERT_TRUE(built.has_value()) << built.error();
    config = std::move(*built);
    registerCoreModules(
        registry, ModuleContext{shell, config, platform, resources,
                                events::EventDelivery(shell, listeners, PageScriptQueue(shell)),
                                menuHandlers});
  }
  testing::Answer call(std::string command, Json body = Json::object()) {
    return invoke(registry, "plugin:app|" + command, std::move(body));
  }
  testing::FakeShell shell;
  config::AppConfig config;
  shell::PlatformFacts platform = testing::fakePlatformFacts();
  ResourceTables resources;
  events::ListenerRegistry listeners;
  // Members are built in declaration order and destroyed in reverse: channels needs shell,
  // menuHandlers needs channels, and the registry comes last so that its modules go before the
  // objects they were handed.
  Channels channels{shell, PageScriptQueue(shell)};
  menus::MenuHandlers menuHandlers{channels};
  ModuleRegistry registry;
};

TEST_F(AppModuleTest, AnswersTheConfiguredIdentity) {
  for (const auto& [command, value] : std::vector<std::pair<std::string, Json>>{
           {"name", "VORN"},
           {"version", "0.1.0"},
           {"identifier", "app.vorn.desktop"},
           {"kovra_version", "2.11.5"},
           {"bundle_type", "app"},
           {"supports_multiple_windows", true},
       }) {
    auto answer = call(command);
    EXPECT_TRUE(answer.ok) << command;
    EXPECT_EQ(answer.value, value) << command;
  }
  // The module does not answer these two, so the text is the registry's own, with the bare command
  // name and no "plugin:app|" prefix.
  for (std::string command : {"register_listener", "remove_listener"}) {
    EXPECT_EQ(call(command).value, "Command " + command + " not found");
  }
}

// The marker is matched whole and by case: "deb" stays "deb", while "DEB" and the unlisted "snap"
// both fall back to "app".
TEST(BundleType, KnownMarkersOrApp) {
  for (const auto& [marker, type] :
       std::vector<std::pair<std::string, std::string>>{{"", "app"},
                                                        {"deb", "deb"},
                                                        {"rpm", "rpm"},
                                                        {"appimage", "appimage"},
                                                        {"msi", "msi"},
                                                        {"nsis", "nsis"},
                                                        {"DEB", "app"},
                                                        {"snap", "app"}}) {
    EXPECT_EQ(bundleType(marker), type) << marker;
  }
}

TEST_F(AppModuleTest, DefaultIconIsA32By32ImageResourceOfTheCaller) {
  auto rid = call("default_window_icon");
  ASSERT_TRUE(rid.ok) << rid.value.dump();
  ASSERT_TRUE(rid.value.is_number_unsigned());
  // The id came from an app command and is resolved by the image module, so both must look in the
  // same table for the same caller.
  auto size = invoke(registry, "plugin:image|size", Json{{"rid", rid.value}});
  EXPECT_EQ(size.value, (Json{{"width", 32}, {"height", 32}}));
  auto rgba = invoke(registry, "plugin:image|rgba", Json{{"rid", rid.value}});
  // 32 x 32 pixels of 4 bytes each make 4096 array elements.
  EXPECT_EQ(rgba.value.size(), 4096u);
  // Another web view's table does not hold it.
  auto elsewhere = invoke(registry, "plugin:image|size", Json{{"rid", rid.value}}, "other");
  EXPECT_FALSE(elsewhere.ok);
}

TEST_F(AppModuleTest, AppWideControlsReachTheShell) {
  EXPECT_EQ(call("app_hide").value, nullptr);
  EXPECT_EQ(call("app_show").value, nullptr);
  EXPECT_EQ(shell.visibilityRequests, (std::vector<bool>{false, true}));

  EXPECT_TRUE(call("set_app_theme", Json{{"theme", "dark"}}).ok);
  // A null theme and a missing one mean the same: both reach the shell as nullopt, which is why
  // two of them are recorded after Dark.
  EXPECT_TRUE(call("set_app_theme", Json{{"theme", nullptr}}).ok);
  EXPECT_TRUE(call("set_app_theme").ok);
  EXPECT_EQ(shell.themeRequests, (std::vector<std::optional<shell::Theme>>{
                                     shell::Theme::Dark, std::nullopt, std::nullopt}));
  EXPECT_EQ(call("set_app_theme", Json{{"theme", "blue"}}).value,
            "invalid args `theme` for command `set_app_theme`: unknown theme `blue`, expected "
            "`light` or `dark`");
  // The refused "blue" is the fourth call but adds no request: the argument is checked before the
  // shell is asked.
  EXPECT_EQ(shell.themeRequests.size(), 3u);

  EXPECT_EQ(call("set_dock_visibility", Json{{"visible", false}}).value, nullptr);
  // Unlike `theme`, `visible` has no default, so leaving it out is an error.
  EXPECT_EQ(call("set_dock_visibility").value,
            "invalid args `visible` for command `set_dock_visibility`: command "
            "set_dock_visibility missing required key visible");
}

TEST_F(AppModuleTest, DataStores) {
  shell::DataStoreId id{};
  // Marking the first and the last of the 16 bytes differently means a reversed or shortened
  // identifier would not compare equal.
  id[0] = 0xab;
  id[15] = 7;
  shell.dataStores = {id};
  auto listed = call("fetch_data_store_identifiers");
  ASSERT_TRUE(listed.ok);
  EXPECT_EQ(listed.value, Json::array({Json(id)}));

  // The shell's error text must come through unchanged. It is reset before the next call, which
  // can then succeed and empty the list.
  shell.removeDataStoreError = "the data store is in use";
  EXPECT_EQ(call("remove_data_store", Json{{"uuid", id}}).value, "the data store is in use");
  shell.removeDataStoreError.reset();
  EXPECT_EQ(call("remove_data_store", Json{{"uuid", id}}).value, nullptr);
  EXPECT_TRUE(shell.dataStores.empty());

  EXPECT_EQ(call("remove_data_store", Json{{"uuid", {1, 2, 3}}}).value,
            "invalid args `uuid` for command `remove_data_store`: expected an array of 16 bytes, "
            "found 3 elements");
}

TEST_F(AppModuleTest, UiCommandsFailOnceTheLoopHasEnded) {
  // An empty body is valid for these four commands, so the ended loop is the one reason left for
  // them to fail.
  shell.running = false;
  for (std::string command :
       {"app_show", "app_hide", "set_app_theme", "fetch_data_store_identifiers"}) {
    EXPECT_EQ(call(command).value, "the event loop has been closed") << command;
  }
  EXPECT_TRUE(shell.visibilityRequests.empty());
}

}  // namespace
}  // namespace vorn::bridge
