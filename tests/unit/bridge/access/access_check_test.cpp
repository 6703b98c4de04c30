/*
 * Checks which bridge commands a page may run, given its address, its window and web view labels
 * and a capability set. Many tests list cases for expectCases, which calls authorize and compares
 * the refusal text or the origins of the grants returned. Some use the program's own set, so they
 * depend on its grants; others build small grant tables to isolate one rule. admitsPage and
 * classify are tested apart, as they judge an address without a command.
 */
#include "bridge/access/access_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_config.h"

namespace vorn::bridge {
namespace {

using config::CapabilitySet;
using config::CommandGrant;

constexpr const char* kCloud = "https://" VORN_CLOUD_HOST;
constexpr const char* kCloudPattern = "https://" VORN_CLOUD_HOST "/**";
constexpr const char* kLocal = "local";

const CapabilitySet& programSet() {
  static const CapabilitySet set = [] {
    auto built = config::buildCapabilitySet();
    if (!built) ADD_FAILURE() << built.error();
    return std::move(*built);
  }();
  return set;
}

// The grants a pass carried, named by origin ("local" or the pattern text).
std::vector<std::string> originsOf(const std::vector<const CommandGrant*>& grants) {
  // Keeps the order of the grants, and expectCases compares it as it is, so a case naming several
  // origins must list them in that order.
  std::vector<std::string> names;
  for (const CommandGrant* grant : grants) {
    names.push_back(grant->isLocal() ? kLocal : std::string(grant->originText()));
  }
  return names;
}

// Carries no web view label: expectCases passes "main" for it each time, so rules about that label
// need a direct authorize call.
struct Case {
  std::string cmd;
  std::string page;
  std::string window;
  // Empty: refused. Otherwise the origins of the grants handed to dispatch;
  // {""} marks a pass without grants.
  std::vector<std::string> passes;
};

void expectCases(const AccessCheck& check, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Names the case in failure output. An ASSERT that fails also ends this function, so the later
    // cases of the list do not run.
    SCOPED_TRACE(c.cmd + " from " + c.page + " in window '" + c.window + "'");
    auto result = check.authorize(c.cmd, c.page, c.window, "main");
    if (c.passes.empty()) {
      ASSERT_FALSE(result.has_value());
      // An unknown command, a foreign origin and a wrong window give the same wording, so one
      // expected text serves them all.
      EXPECT_EQ(result.error(), "Command " + c.cmd + " not allowed by ACL");
    } else if (c.passes == std::vector<std::string>{""}) {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_TRUE(result->empty());
    } else {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(originsOf(*result), c.passes);
    }
  }
}

const std::string kIsFocused = "plugin:window|is_focused";

// Each row names the one grant expected to carry it. A port wildcard also takes an address without
// a port, and the cloud pattern, which names no port, takes port 8443.
TEST(AccessCheck, AdmitsGrantedOriginsInWindowMain) {
  AccessCheck check(programSet());
  expectCases(
      check,
      {
          {kIsFocused, "kovra://localhost/index.html", "main", {kLocal}},
          {kIsFocused, "kovra://localhost:9000/", "main", {kLocal}},
          {kIsFocused, std::string(kCloud) + "/workspace?tab=1#x", "main", {kCloudPattern}},
          {kIsFocused, std::string(kCloud) + ":8443/", "main", {kCloudPattern}},
          {kIsFocused, "http://localhost:1420/", "main", {"http://localhost:*/**"}},
          {kIsFocused, "http://localhost/", "main", {"http://localhost:*/**"}},
          {kIsFocused, "http://127.0.0.1:5173/app", "main", {"http://127.0.0.1:*/**"}},
          {kIsFocused, "http://127.0.0.1/", "main", {"http://127.0.0.1:*/**"}},
          // Parsing lower-cases the host before the pattern test.
          {kIsFocused, "http://LOCALHOST:3000/", "main", {"http://localhost:*/**"}},
          {kIsFocused, "https://CLOUD.vorn.APP/", "main", {kCloudPattern}},
          {"plugin:window|close", "http://localhost:3000/", "main", {"http://localhost:*/**"}},
          {"plugin:window|internal_toggle_maximize", kCloud, "main", {kCloudPattern}},
          // Granted although no tray module exists; dispatch answers that.
          {"plugin:tray|new", kCloud, "main", {kCloudPattern}},
      });
}

TEST(AccessCheck, RefusesOtherWindowsWhateverTheOrigin) {
  AccessCheck check(programSet());
  std::vector<Case> cases;
  // These pages pass in window "main", so the label alone refuses: 3 pages by 6 labels give 18
  // cases. A longer label, a capital or a "?" inside the label does not match, and the web view
  // label "main" does not make up for the window.
  for (const char* page : {"kovra://localhost/", "http://localhost:1420/", kCloud}) {
    for (const char* window : {"main2", "mainwindow", "Main", "settings", "", "ma?n"}) {
      cases.push_back({kIsFocused, page, window, {}});
    }
  }
  expectCases(check, cases);
}

// Scheme and whole host must both fit: the cloud host over http, loopback over https and a host
// that merely begins with the cloud name are refused. Empty text, or text that is no address, gets
// the same refusal rather than another error.
TEST(AccessCheck, RefusesOriginsOutsideTheGrants) {
  AccessCheck check(programSet());
  expectCases(check, {
                         {kIsFocused, "https://evil.example/", "main", {}},
                         {kIsFocused, std::string(kCloud) + ".evil.example/", "main", {}},
                         {kIsFocused, "http://" VORN_CLOUD_HOST "/", "main", {}},
                         {kIsFocused, "https://localhost:1420/", "main", {}},
                         {kIsFocused, "https://127.0.0.1/", "main", {}},
                         {kIsFocused, "http://127.0.0.2:80/", "main", {}},
                         {kIsFocused, "http://[::1]:3000/", "main", {}},
                         // The app content scheme counts only on the host "localhost".
                         {kIsFocused, "kovra://127.0.0.1/", "main", {}},
                         {kIsFocused, "kovra://localhost.example/", "main", {}},
                         {kIsFocused, "file:///home/user/index.html", "main", {}},
                         {kIsFocused, "not a url", "main", {}},
                         {kIsFocused, "", "main", {}},
                     });
}

// The pages and the window would pass with a granted command, so the key decides. Extra parts, a
// missing command, a leading space or a capital find no grant; the key is not trimmed, cut or
// lower-cased to make it fit.
TEST(AccessCheck, LooksUpTheWholeKey) {
  AccessCheck check(programSet());
  expectCases(check, {
                         {"plugin:window|set_title", kCloud, "main", {}},
                         {"plugin:window|show", "kovra://localhost/", "main", {}},
                         {"plugin:app|app_hide", kCloud, "main", {}},
                         {"plugin:webview|create_webview_window", kCloud, "main", {}},
                         {kIsFocused + "|extra", kCloud, "main", {}},
                         {kIsFocused + "|extra", "kovra://localhost/", "main", {}},
                         {"plugin:window", kCloud, "main", {}},
                         {"plugin:window", "kovra://localhost/", "main", {}},
                         {"plugin:", kCloud, "main", {}},
                         {"plugin:Window|is_focused", kCloud, "main", {}},
                         {" plugin:window|is_focused", kCloud, "main", {}},
                     });
}

// The channel fetch passes even from a page that is no address and a window without a label, so
// neither can weigh in that decision.
TEST(AccessCheck, GateLetsChannelFetchAndLocalApplicationKeysThrough) {
  AccessCheck check(programSet());
  expectCases(check, {
                         {"plugin:__KOVRA_CHANNEL__|fetch", "https://evil.example/", "other", {""}},
                         {"plugin:__KOVRA_CHANNEL__|fetch", "kovra://localhost/", "main", {""}},
                         {"plugin:__KOVRA_CHANNEL__|fetch", "not a url", "", {""}},
                         // Application keys: unchecked from local pages, refused from remote ones.
                         {"save_document", "kovra://localhost/", "main", {""}},
                         {"save_document", "kovra://localhost/", "settings", {""}},
                         {"save_document", kCloud, "main", {}},
                         {"save_document", "http://127.0.0.1:8000/", "main", {}},
                         {"", kCloud, "main", {}},
                         {"plugin;window|is_focused", kCloud, "main", {}},
                     });
}

TEST(AccessCheck, WebviewPatternsAdmitBeforeWindowPatterns) {
  auto pattern = config::compileOriginPattern("http://127.0.0.1:*/**");
  ASSERT_TRUE(pattern.has_value());
  config::GrantTable allowed;
  // The first grant takes window "main" or web views "panel-*", the second takes windows "tool?"
  // alone. A grant counts when either of its lists fits.
  allowed["plugin:window|title"] = {
      CommandGrant{*pattern, {{"main"}}, {{"panel-*"}}, std::nullopt},
      CommandGrant{*pattern, {{"tool?"}}, {}, std::nullopt},
  };
  CapabilitySet set({}, std::move(allowed), {});
  AccessCheck check(set);

  // A refusal and a pass without grants both read as 0 here.
  auto grantsFor = [&](const char* window, const char* webview) {
    auto result = check.authorize("plugin:window|title", "http://127.0.0.1:1/", window, webview);
    return result ? result->size() : 0u;
  };
  EXPECT_EQ(grantsFor("main", "main"), 1u);
  EXPECT_EQ(grantsFor("elsewhere", "panel-3"), 1u);
  // Both grants fit: the first by "panel-*", the second because "?" takes the 1. In "tool12" two
  // characters follow "tool", and "Panel-3" fails on its capital, so the last two calls get 0.
  EXPECT_EQ(grantsFor("tool1", "panel-3"), 2u);
  EXPECT_EQ(grantsFor("tool12", "side"), 0u);
  EXPECT_EQ(grantsFor("elsewhere", "Panel-3"), 0u);
}

// The same key is allowed and denied for local pages. The denial wins, though its window list
// holds "nowhere" and the caller sits in "main".
TEST(AccessCheck, LocalDenialRefusesLocalPagesOnly) {
  auto pattern = config::compileOriginPattern("http://127.0.0.1:*/**");
  ASSERT_TRUE(pattern.has_value());
  const std::string key = "plugin:window|is_focused";
  const CommandGrant local{config::LocalOrigin{}, {{"main"}}, {}, std::nullopt};
  const CommandGrant remote{*pattern, {{"main"}}, {}, std::nullopt};
  // The denial names no window: it refuses whatever the label.
  const CommandGrant localAnywhere{config::LocalOrigin{}, {{"nowhere"}}, {}, std::nullopt};

  config::GrantTable allowed;
  // Both origins are allowed in "main", so the local row can fail by the denial only. The remote
  // row must return the remote grant by itself.
  allowed[key] = {local, remote};
  config::GrantTable denied;
  denied[key] = {localAnywhere};
  CapabilitySet set({}, std::move(allowed), std::move(denied));
  AccessCheck check(set);

  expectCases(check, {
                         {key, "kovra://localhost/", "main", {}},
                         {key, "http://127.0.0.1:4000/", "main", {"http://127.0.0.1:*/**"}},
                         {key, "http://127.0.0.1:4000/", "other", {}},
                     });
}

TEST(AccessCheck, RemoteDenialRefusesMatchingPages) {
  auto everyLoopback = config::compileOriginPattern("http://127.0.0.1:*/**");
  auto onePort = config::compileOriginPattern("http://127.0.0.1:6666/**");
  ASSERT_TRUE(everyLoopback && onePort);
  const std::string key = "plugin:path|join";
  config::GrantTable allowed;
  allowed[key] = {CommandGrant{*everyLoopback, {{"main"}}, {}, std::nullopt}};
  config::GrantTable denied;
  // Empty window and web view lists do not weaken a denial. Port 6666 fits both the wide allowance
  // and this entry and is refused; 6667 fits the allowance alone and passes.
  denied[key] = {CommandGrant{*onePort, {}, {}, std::nullopt}};
  CapabilitySet set({}, std::move(allowed), std::move(denied));
  AccessCheck check(set);

  expectCases(check, {
                         {key, "http://127.0.0.1:6666/x", "main", {}},
                         {key, "http://127.0.0.1:6667/x", "main", {"http://127.0.0.1:*/**"}},
                     });
}

// admitsPage gets an address and nothing else, so true means that some grant covers the page, not
// that a given command will run.
TEST(AccessCheck, AdmitsPagesSomeGrantNamesWhateverTheCommandOrWindow) {
  AccessCheck check(programSet());
  const struct {
    std::string page;
    bool admitted;
  } cases[] = {
      {"kovra://localhost/index.html", true},
      {std::string(kCloud) + "/workspace", true},
      {"http://127.0.0.1:5173/app", true},
      {"http://localhost:1420/", true},
      {"http://127.0.0.2:5173/", false},
      {"https://evil.example/", false},
      {std::string(kCloud) + ".evil.example/", false},
      {"kovra://127.0.0.1/", false},
      {"file:///home/user/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check.admitsPage(c.page), c.admitted) << c.page;
  }
}

TEST(AccessCheck, AdmitsNoRemotePageThroughADenialOrALocalGrant) {
  auto pattern = config::compileOriginPattern("http://127.0.0.1:*/**");
  ASSERT_TRUE(pattern.has_value());
  config::GrantTable allowed;
  allowed["plugin:window|title"] = {CommandGrant{config::LocalOrigin{}, {{"main"}}, {}, {}}};
  config::GrantTable denied;
  denied["plugin:window|title"] = {CommandGrant{*pattern, {}, {}, {}}};
  CapabilitySet set({}, std::move(allowed), std::move(denied));
  AccessCheck check(set, LocalContent{.baseUrl = "http://localhost:1420", .contentSchemes = {}});

  EXPECT_FALSE(check.admitsPage("http://127.0.0.1:4000/"));
  EXPECT_TRUE(check.admitsPage("http://localhost:1420/settings"));
  // This scheme stays local although contentSchemes is empty.
  EXPECT_TRUE(check.admitsPage("kovra://localhost/"));
}

TEST(AccessCheck, LocalContentFollowsTheFrontendBaseUrlAndContentSchemes) {
  AccessCheck check(programSet(),
                    LocalContent{.baseUrl = "http://localhost:1420", .contentSchemes = {"asset"}});
  EXPECT_EQ(check.classify("http://localhost:1420/settings"), CallerOrigin::Local);
  // Scheme and port of the base URL both count: 1421 instead of 1420, or https instead of http,
  // makes the caller remote, while a longer path does not matter.
  EXPECT_EQ(check.classify("http://localhost:1421/"), CallerOrigin::Remote);
  EXPECT_EQ(check.classify("https://localhost:1420/"), CallerOrigin::Remote);
  EXPECT_EQ(check.classify("asset://localhost/img.png"), CallerOrigin::Local);
  EXPECT_EQ(check.classify("kovra://localhost/"), CallerOrigin::Local);

  // The default port is the same port as none.
  AccessCheck plain(programSet(), LocalContent{.baseUrl = "http://app.test", .contentSchemes = {}});
  EXPECT_EQ(plain.classify("http://app.test:80/"), CallerOrigin::Local);
  EXPECT_EQ(plain.classify("http://app.test:8080/"), CallerOrigin::Remote);

  // A local caller takes the Local grant, not the remote pattern that also fits.
  auto result = check.authorize(kIsFocused, "http://localhost:1420/", "main", "main");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(originsOf(*result), std::vector<std::string>{kLocal});
}

// Decisions are kept per page address; asking again, in another order, after
// another page, or after more distinct commands than are kept, changes nothing.
TEST(AccessCheck, KeptDecisionsAnswerAsTheRulesDo) {
  AccessCheck check(programSet());
  // Joined without a separator, "is_focuse" with "dmain" and "is_focused" with "main" give the
  // same text. A lookup key built that way could hand the refusal of one to the other, which must
  // pass.
  const std::vector<Case> cases = {
      {kIsFocused, kCloud, "main", {kCloudPattern}},
      {kIsFocused, kCloud, "main2", {}},
      {"plugin:window|set_title", kCloud, "main", {}},
      {kIsFocused, "https://evil.example/", "main", {}},
      {kIsFocused, "http://localhost:1420/", "main", {"http://localhost:*/**"}},
      {kIsFocused, "kovra://localhost/", "main", {kLocal}},
      // Labels and commands that would run together without their lengths.
      {"plugin:window|is_focuse", kCloud, "dmain", {}},
      {kIsFocused, kCloud, "", {}},
  };
  expectCases(check, cases);
  expectCases(check, {cases.rbegin(), cases.rend()});
  // The second copy repeats a question that was answered just before.
  for (const Case& c : cases) expectCases(check, {c, c});
  // The 1000 keys differ but share one page, so they crowd the decisions kept for it; the cases
  // must then come out as before.
  for (int i = 0; i < 1000; ++i) {
    const std::string cmd = "plugin:window|unknown_" + std::to_string(i);
    ASSERT_FALSE(check.authorize(cmd, kCloud, "main", "main").has_value());
  }
  expectCases(check, cases);
  // The web view label decides too: a web view pattern admits what the
  // window alone would not.
  config::GrantTable allowed;
  allowed["plugin:x|y"] = {
      CommandGrant{config::LocalOrigin{}, {{"main"}}, {{"side"}}, std::nullopt}};
  CapabilitySet set({}, std::move(allowed), {});
  AccessCheck labelled(set);
  // Window "other" fits no window pattern, so the web view "side" admits and "main" refuses. A
  // kept decision that ignored the web view label would hand the second call the first one's pass.
  EXPECT_TRUE(labelled.authorize("plugin:x|y", "kovra://localhost/", "other", "side").has_value());
  EXPECT_FALSE(labelled.authorize("plugin:x|y", "kovra://localhost/", "other", "main").has_value());
  EXPECT_TRUE(labelled.authorize("plugin:x|y", "kovra://localhost/", "other", "side").has_value());
}

TEST(AccessCheck, ApplicationManifestPutsLocalApplicationKeysUnderTheRules) {
  config::ModuleTable modules;
  // An empty entry under the application key is enough to make hasApplicationManifest() true.
  modules[std::string(config::kApplicationModuleKey)] = {};
  config::GrantTable allowed;
  allowed["save_document"] = {CommandGrant{config::LocalOrigin{}, {{"main"}}, {}, std::nullopt}};
  CapabilitySet set(std::move(modules), std::move(allowed), {});
  ASSERT_TRUE(set.hasApplicationManifest());
  AccessCheck check(set);

  // With the manifest, "save_document" carries its grant and is refused in "settings", where the
  // gate test above lets it pass; "open_document" has no grant and is refused even in "main".
  expectCases(check, {
                         {"save_document", "kovra://localhost/", "main", {kLocal}},
                         {"save_document", "kovra://localhost/", "settings", {}},
                         {"open_document", "kovra://localhost/", "main", {}},
                     });
}

}  // namespace
}  // namespace vorn::bridge
