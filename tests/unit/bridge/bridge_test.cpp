/*
 * Tests a whole Bridge built from the real configuration records, with a FakeShell in place of the
 * platform. The fixture has the bridge prepare the spec of the "main" web view, opens that web
 * view in the shell, and then plays page requests into the handlers the bridge left in the spec.
 * Answers come back through the scheme responder or as scripts run in the fake web view, and the
 * tests compare them with exact texts.
 */
#include "bridge/bridge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "unit/bridge/test_support.h"

namespace vorn::bridge {
namespace {

constexpr const char* kKey = "0123456789abcdefghij";

// The real configuration records, a fake shell, and the main web view
// prepared the way start-up prepares it.
class BridgeWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config && capabilities);
    spec.label = "main";
    spec.url = "https://cloud.example/";
    // Set before prepareWebView, so a test can see where the bridge places scripts the spec
    // already had: they end up last.
    spec.initScripts = {{"/*marker*/", true}};
    bridge.prepareWebView(spec, "main");
    test::openWebView(shell, "main");
  }

  // Returns a pointer into spec.schemes, good only while that list is unchanged, or null when the
  // name is not registered.
  const shell::SchemeHandler* scheme(std::string_view name) const {
    for (const auto& [scheme, handler] : spec.schemes) {
      if (scheme == name) return &handler;
    }
    return nullptr;
  }

  // Sends one call to the "ipc" handler. The responder writes into a local, so the call has to be
  // answered before the handler returns; an empty optional means it was not.
  std::optional<shell::SchemeResponse> post(std::string cmd, std::string origin,
                                            shell::Headers extra = {}) {
    shell::SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/" + cmd;
    request.webviewLabel = "main";
    request.headers = {{"Content-Type", "application/json"},
                       {"Kovra-Invoke-Key", kKey},
                       {"Origin", std::move(origin)},
                       {"Kovra-Callback", "1"},
                       {"Kovra-Error", "2"}};
    // Extra headers are added after the fixed ones and replace none of them.
    request.headers.insert(request.headers.end(), extra.begin(), extra.end());
    std::optional<shell::SchemeResponse> answer;
    (*scheme("ipc"))(std::move(request), shell::SchemeResponder([&](shell::SchemeResponse r) {
                       answer = std::move(r);
                     }));
    return answer;
  }

  testing::FakeShell shell;
  std::expected<config::AppConfig, std::string> config = config::buildAppConfig();
  config::PackagedAssets assets = config::buildPackagedAssets();
  std::expected<config::CapabilitySet, std::string> capabilities = config::buildCapabilitySet();
  // Declared after the shell and the records because members are initialised in declaration order
  // and this initialiser reads them.
  Bridge bridge{{shell, *config, assets, *capabilities, kKey, "/*bootstrap*/", "macos"}};
  shell::WebViewSpec spec;
};

TEST_F(BridgeWiring, PreparedWebViewHasTheWholeListAndBothChannels) {
  ASSERT_GE(spec.initScripts.size(), 10u);
  EXPECT_EQ(spec.initScripts[2].source, "/*bootstrap*/");
  EXPECT_EQ(spec.initScripts.back().source, "/*marker*/");
  // The ten fixed entries include the marker script from SetUp; the rest are one for each global
  // API script.
  EXPECT_EQ(spec.initScripts.size(), 10u + config->globalApiScripts.size());
  // The system name the bridge was given reaches the scripts that branch on it.
  EXPECT_TRUE(std::ranges::any_of(spec.initScripts, [](const shell::InitScript& script) {
    return script.source.find(R"(JSON.parse('"macos"'))") != std::string::npos;
  }));
  EXPECT_NE(scheme("kovra"), nullptr);
  EXPECT_NE(scheme("ipc"), nullptr);
  EXPECT_TRUE(spec.ipcHandler);
}

// The command travels percent-encoded in the address: %3A is ":" and %7C is "|", so the refusal
// names plugin:window|set_title in decoded form.
TEST_F(BridgeWiring, CallsPassTheAccessCheckBeforeDispatch) {
  // Not granted: refused by the access check with its text.
  auto refused = post("plugin%3Awindow%7Cset_title", "http://127.0.0.1:5173");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->body, R"("Command plugin:window|set_title not allowed by ACL")");

  // The channel fetch passes from any page and reaches the channel module.
  auto fetch = post("plugin%3A__KOVRA_CHANNEL__%7Cfetch", "https://elsewhere.example");
  ASSERT_TRUE(fetch);
  EXPECT_EQ(fetch->body, R"("missing channel id header")");

  // The id returned by push is what ties the later fetch to this value; the fetch passes it back
  // in the Kovra-Channel-Id header.
  const auto id = bridge.channels().queue()->push("main", Json("queued"));
  auto fetched = post("plugin%3A__KOVRA_CHANNEL__%7Cfetch", "https://elsewhere.example",
                      {{"Kovra-Channel-Id", std::to_string(id)}});
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->body, R"("queued")");
  EXPECT_EQ(*shell::findHeader(fetched->headers, "Kovra-Response"), "ok");
}

TEST_F(BridgeWiring, FallbackMessagesTakeTheSamePath) {
  // The refusal must go to the error id 6, not to the callback id 5, which is why the expected
  // script carries 6.
  spec.ipcHandler(R"({"cmd":"plugin:window|set_title","callback":5,"error":6,"payload":{},)"
                  R"("__KOVRA_INVOKE_KEY__":"0123456789abcdefghij"})",
                  "http://localhost:8080/app");
  const auto scripts = shell.fakeWebView("main")->scripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(
      scripts[0],
      R"(window.__KOVRA_INTERNALS__.runCallbacks([0,6,0,"Command plugin:window|set_title not allowed by ACL"]))");
}

}  // namespace
}  // namespace vorn::bridge
