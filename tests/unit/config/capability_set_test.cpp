/*
 * Checks how permission names turn into command grants, and which pages the grants' origin
 * patterns match. Names expand through groups into allow and deny entries, each command becomes a
 * key such as "plugin:window|close", and an allowed key holds one grant per origin. The first
 * tests compare the program's own set with lists written out here, so a change to its permissions
 * must be repeated in them. The resolve tests use a small made-up module table instead, and the
 * last test covers the permissive set used for testing.
 */
#include "config/capability_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "build_config.h"
#include "config/testing/permissive_capability_set.h"
#include "support/url/url.h"

namespace vorn::config {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adjacent literals are joined at compile time, so VORN_CLOUD_HOST must be a string literal macro.
constexpr const char* kCloudPattern = "https://" VORN_CLOUD_HOST "/**";

// Builds a new set on each call. Keep the result in a variable before taking references or
// pointers into it.
CapabilitySet programSet() {
  auto set = buildCapabilitySet();
  EXPECT_TRUE(set.has_value()) << set.error();
  return std::move(*set);
}

// The admitted commands as the program's rules list them, module by module.
std::set<std::string> expectedAllowedKeys() {
  const std::map<std::string, std::vector<std::string>> admitted = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "kovra_version", "version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"new",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "get",
        "popup",
        "create_default",
        "set_as_app_menu",
        "set_as_window_menu",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "set_accelerator",
        "set_as_windows_menu_for_nsapp",
        "set_as_help_menu_for_nsapp",
        "is_checked",
        "set_checked",
        "set_icon"}},
      {"path",
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"}},
      {"resources", {"close"}},
      {"tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
        "set_show_menu_on_left_click"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"get_all_windows",
        "scale_factor",
        "inner_position",
        "outer_position",
        "inner_size",
        "outer_size",
        "is_fullscreen",
        "is_minimized",
        "is_maximized",
        "is_focused",
        "is_decorated",
        "is_resizable",
        "is_maximizable",
        "is_minimizable",
        "is_closable",
        "is_visible",
        "is_enabled",
        "title",
        "current_monitor",
        "primary_monitor",
        "monitor_from_point",
        "available_monitors",
        "cursor_position",
        "theme",
        "is_always_on_top",
        "activity_name",
        "scene_identifier",
        "internal_toggle_maximize",
        "close"}},
  };
  std::set<std::string> keys;
  for (const auto& [module, commands] : admitted) {
    // Module "window" and command "close" give "plugin:window|close". The set sorts the keys and
    // drops duplicates.
    for (const auto& command : commands) keys.insert("plugin:" + module + "|" + command);
  }
  return keys;
}

// Keeps the table's own iteration order, which the callers compare as well.
std::vector<std::string> keysOf(const GrantTable& table) {
  std::vector<std::string> keys;
  for (const auto& [key, grants] : table) keys.push_back(key);
  return keys;
}

TEST(CapabilitySet, DerivedGrantTableEqualsTheProgramRules) {
  CapabilitySet set = programSet();
  std::set<std::string> expected = expectedAllowedKeys();
  // Guards the list above against a slip in editing: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 29 = 93,
  // and a command entered twice in a module would lower the count.
  ASSERT_EQ(expected.size(), 93u);
  // Compared as vectors, so the table must hold the same keys in the same sorted order, not merely
  // the same set.
  EXPECT_EQ(keysOf(set.allowed()), std::vector<std::string>(expected.begin(), expected.end()));
  EXPECT_EQ(set.allowed().begin()->first, "plugin:app|bundle_type");
  EXPECT_EQ(set.allowed().rbegin()->first, "plugin:window|title");
  EXPECT_TRUE(set.denied().empty());
  EXPECT_FALSE(set.hasApplicationManifest());

  for (const auto& [key, grants] : set.allowed()) {
    SCOPED_TRACE(key);
    // The order is part of the expectation: the local grant first, then the three remote patterns.
    ASSERT_EQ(grants.size(), 4u);
    EXPECT_TRUE(grants[0].isLocal());
    EXPECT_EQ(grants[1].originText(), kCloudPattern);
    EXPECT_EQ(grants[2].originText(), "http://127.0.0.1:*/**");
    EXPECT_EQ(grants[3].originText(), "http://localhost:*/**");
    for (const CommandGrant& grant : grants) {
      ASSERT_EQ(grant.windows.size(), 1u);
      EXPECT_EQ(grant.windows[0].glob, "main");
      EXPECT_TRUE(grant.webviews.empty());
      EXPECT_FALSE(grant.scopeId.has_value());
    }
  }
}

TEST(CapabilitySet, OriginPatternsAreCompiledOnceAndShared) {
  CapabilitySet set = programSet();
  const auto& first = set.allowed().begin()->second;
  for (const auto& [key, grants] : set.allowed()) {
    // Starts at 1 because grant 0 is the local one and holds no OriginPattern, so std::get would
    // throw. Comparing the raw pointers shows that the compiled object is shared, not just equal.
    for (std::size_t i = 1; i < grants.size(); ++i) {
      EXPECT_EQ(std::get<OriginPattern>(grants[i].origin).compiled.get(),
                std::get<OriginPattern>(first[i].origin).compiled.get())
          << key;
    }
  }
}

TEST(CapabilitySet, CommandsOutsideTheGrantsAreAbsent) {
  CapabilitySet set = programSet();
  // Defining a permission does not grant it: set_app_theme has an allow entry in the core:app
  // module table, yet no grant here. A lookup without a grant gives null, not an empty list.
  for (const char* key :
       {"plugin:window|set_title", "plugin:window|show", "plugin:webview|create_webview_window",
        "plugin:app|app_hide", "plugin:app|set_app_theme", "plugin:__KOVRA_CHANNEL__|fetch"}) {
    EXPECT_EQ(set.allowedGrants(key), nullptr) << key;
  }
  EXPECT_NE(set.allowedGrants("plugin:window|close"), nullptr);
  EXPECT_NE(set.allowedGrants("plugin:tray|new"), nullptr);
  EXPECT_EQ(set.deniedGrants("plugin:window|close"), nullptr);
}

TEST(CapabilitySet, ModuleTablesHoldTwoEntriesPerCommandAndTheDefaultGroups) {
  // Taken by value, since the set returned by programSet() is gone at the end of this statement.
  ModuleTable modules = programSet().modules();
  // Commands per module, granted or not. Each has an allow and a deny entry, so core:window with
  // 78 commands holds 156 entries; "core" has none and consists of its default group alone.
  const std::map<std::string, std::size_t> commandCounts = {
      {"core", 0},          {"core:app", 15},   {"core:event", 4},     {"core:image", 5},
      {"core:menu", 22},    {"core:path", 8},   {"core:resources", 1}, {"core:tray", 12},
      {"core:webview", 18}, {"core:window", 78}};
  ASSERT_EQ(modules.size(), commandCounts.size());
  for (const auto& [key, count] : commandCounts) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(modules.contains(key));
    const ModulePermissions& module = modules.at(key);
    EXPECT_EQ(module.entries.size(), 2 * count);
    EXPECT_TRUE(module.groups.empty());
    ASSERT_TRUE(module.defaultGroup.has_value());
    EXPECT_EQ(module.defaultGroup->identifier, "default");
    for (const auto& [name, entry] : module.entries) {
      EXPECT_EQ(entry.identifier, name);
      // The name's prefix decides the direction: an allow- entry lists one command to allow and
      // none to deny, and the rest are the reverse.
      bool allows = name.starts_with("allow-");
      EXPECT_EQ(entry.allow.size(), allows ? 1u : 0u) << name;
      EXPECT_EQ(entry.deny.size(), allows ? 0u : 1u) << name;
    }
  }

  // ElementsAre checks order as well as content, so reordering a group's members fails here.
  EXPECT_THAT(modules.at("core").defaultGroup->members,
              ElementsAre("core:path:default", "core:event:default", "core:window:default",
                          "core:webview:default", "core:app:default", "core:image:default",
                          "core:resources:default", "core:menu:default", "core:tray:default"));
  EXPECT_THAT(modules.at("core:event").defaultGroup->members,
              ElementsAre("allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"));
  EXPECT_EQ(modules.at("core:window").defaultGroup->members.size(), 28u);
  EXPECT_EQ(modules.at("core:window").defaultGroup->members.back(),
            "allow-internal-toggle-maximize");

  // Permission names use hyphens and commands use underscores: allow-set-app-theme stands for
  // set_app_theme.
  const auto& app = modules.at("core:app").entries;
  EXPECT_THAT(app.at("allow-set-app-theme").allow, ElementsAre("set_app_theme"));
  EXPECT_THAT(app.at("deny-set-app-theme").deny, ElementsAre("set_app_theme"));
  EXPECT_THAT(app.at("allow-kovra-version").allow, ElementsAre("kovra_version"));
}

struct PatternCase {
  const char* pattern;
  const char* page;
  bool matches;
};

TEST(OriginPattern, CompletionsWidenSearchHashAndPath) {
  // A ":*" port also matches a URL without a port, as the first row shows. The host must match in
  // full, so localhost.example is refused. A given path such as /docs stays exact while search and
  // hash remain open, so /docs?q#f matches and /docs/more does not.
  const PatternCase cases[] = {
      {"http://localhost:*/**", "http://localhost/", true},
      {"http://localhost:*/**", "http://localhost:1420/a/b?x=1#top", true},
      {"http://localhost:*/**", "https://localhost:1420/", false},
      {"http://localhost:*/**", "http://localhost.example/", false},
      {"http://127.0.0.1:*/**", "http://127.0.0.1:5173/", true},
      {"http://127.0.0.1:*/**", "http://127.0.0.2:5173/", false},
      {kCloudPattern, "https://" VORN_CLOUD_HOST ":8443/deep/path?q#h", true},
      {kCloudPattern, "http://" VORN_CLOUD_HOST "/", false},
      // No path, a bare "/" and no port all widen to any value.
      {"https://example.com", "https://example.com/any/path?q=1#f", true},
      {"https://example.com/", "https://example.com:444/x", true},
      {"https://example.com/docs", "https://example.com/docs?q#f", true},
      {"https://example.com/docs", "https://example.com/docs/more", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " vs " + c.page);
    auto pattern = compileOriginPattern(c.pattern);
    ASSERT_TRUE(pattern.has_value()) << pattern.error();
    auto page = url::Url::parse(c.page);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(pattern->matches(*page), c.matches);
  }
}

TEST(OriginPattern, UncompilablePatternNamesItself) {
  // The open parenthesis starts a group that is never closed. The error must quote the pattern so
  // that the faulty entry can be found in a declaration.
  auto pattern = compileOriginPattern("https://(unclosed/**");
  ASSERT_FALSE(pattern.has_value());
  EXPECT_THAT(pattern.error(), HasSubstr("https://(unclosed/**"));
}

// A small vocabulary to exercise resolution apart from the program's data.
ModuleTable sampleModules() {
  ModuleTable modules;
  ModulePermissions window;
  window.defaultGroup = PermissionGroup{"default", {"allow-a", "allow-b"}};
  for (const char* command : {"a", "b", "c"}) {
    std::string suffix(command);
    window.entries["allow-" + suffix] = {"allow-" + suffix, {suffix}, {}};
    window.entries["deny-" + suffix] = {"deny-" + suffix, {}, {suffix}};
  }
  // Members without a module prefix refer to the same module, so "default" here means the window
  // default, allow-a and allow-b. The "core" group below reaches across modules and needs the full
  // name.
  window.groups["extra"] = {"extra", {"default", "allow-c"}};
  // Contains itself, so expanding it would never end without a depth limit.
  window.groups["loop"] = {"loop", {"loop"}};
  modules["core:window"] = window;
  modules["core"].defaultGroup = PermissionGroup{"default", {"core:window:default"}};
  return modules;
}

// With local set and one remote URL, each allowed command gets two grants. The identifier and the
// window are the same for each sample, so only the permissions vary.
CapabilityDeclaration sampleDeclaration(std::vector<std::string> permissions) {
  return {.identifier = "sample",
          .description = "",
          .local = true,
          .remoteUrls = {"http://127.0.0.1:*/**"},
          .windows = {"main"},
          .webviews = {},
          .permissions = std::move(permissions),
          .platforms = {}};
}

TEST(CapabilitySetResolve, ExpandsNestedGroupsAndDenyEntriesOnce) {
  // core:default leads through core:window:default to a and b. The extra group reaches the same
  // default again and adds c, so a and b arrive twice. The deny entry fills the denied table
  // without taking "a" out of the allowed one.
  auto set = CapabilitySet::resolve(
      sampleModules(),
      sampleDeclaration({"core:default", "core:window:extra", "core:window:deny-a"}));
  ASSERT_TRUE(set.has_value()) << set.error();
  EXPECT_THAT(keysOf(set->allowed()),
              ElementsAre("plugin:window|a", "plugin:window|b", "plugin:window|c"));
  EXPECT_THAT(keysOf(set->denied()), ElementsAre("plugin:window|a"));
  // "a" is contributed twice but granted once: Local, then the remote pattern.
  const auto& grants = set->allowed().at("plugin:window|a");
  ASSERT_EQ(grants.size(), 2u);
  EXPECT_TRUE(grants[0].isLocal());
  EXPECT_EQ(grants[1].originText(), "http://127.0.0.1:*/**");
}

TEST(CapabilitySetResolve, RejectsBadDeclarations) {
  struct Case {
    std::vector<std::string> permissions;
    std::vector<std::string> remoteUrls;
    const char* error;
  };
  // An unknown entry and an unknown module share one message, while a name without a colon gets
  // its own. The last row uses a valid permission, so its error can only come from compiling the
  // remote pattern.
  const Case cases[] = {
      {{"core:window:allow-zzz"}, {}, "unknown permission core:window:allow-zzz"},
      {{"core:nothing:default"}, {}, "unknown permission core:nothing:default"},
      {{"nomodule"}, {}, "names no module"},
      {{"core:window:loop"}, {}, "nest too deeply"},
      {{"core:default"}, {"https://(bad/**"}, "required result was an error: origin pattern"},
  };
  for (const auto& c : cases) {
    CapabilityDeclaration declaration = sampleDeclaration(c.permissions);
    // Replaces the sample's remote URL; with an empty list, no pattern can cause the failure.
    declaration.remoteUrls = c.remoteUrls;
    auto set = CapabilitySet::resolve(sampleModules(), declaration);
    ASSERT_FALSE(set.has_value()) << c.error;
    EXPECT_THAT(set.error(), HasSubstr(c.error));
  }
}

TEST(PermissiveTestCapabilitySet, GrantsEveryCommandInAnyWindow) {
  auto set = testing::buildPermissiveTestCapabilitySet();
  ASSERT_TRUE(set.has_value()) << set.error();
  // Equals the sum of the commands in the module tables: 15 + 4 + 5 + 22 + 8 + 1 + 12 + 18 + 78 =
  // 163.
  EXPECT_EQ(set->allowed().size(), 163u);
  const auto* grants = set->allowedGrants("plugin:window|set_title");
  ASSERT_NE(grants, nullptr);
  ASSERT_EQ(grants->size(), 2u);
  EXPECT_TRUE((*grants)[0].isLocal());
  EXPECT_EQ((*grants)[1].originText(), "http://127.0.0.1:*/**");
  // The window glob accepts a label that appears nowhere else, unlike the program's grants, which
  // name "main".
  EXPECT_TRUE((*grants)[1].windows[0].matches("any-window"));
  // The program's own set is untouched by it.
  EXPECT_EQ(programSet().allowedGrants("plugin:window|set_title"), nullptr);
}

}  // namespace
}  // namespace vorn::config
