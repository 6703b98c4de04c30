#include "app/setup_hook.h"

#include "app/desktop_address.h"

#include <gtest/gtest.h>

#include "fakes/fake_shell.h"

namespace vorn::app {
namespace {

constexpr std::string_view kHost = "cloud.example.test";

TEST(DesktopAddress, ParsesTheAddressText) {
  struct Case {
    std::optional<std::string> value;
    std::string text;
    std::string href;
  };
  const Case cases[] = {
      {std::nullopt, "https://cloud.example.test", "https://cloud.example.test/"},
      {"  https://example.test/app/ ", "https://example.test/app", "https://example.test/app"},
      {"https://example.test///", "https://example.test", "https://example.test/"},
      {"http://127.0.0.1:8080/?x=1/", "http://127.0.0.1:8080/?x=1", "http://127.0.0.1:8080/?x=1"},
  };
  for (const auto& c : cases) {
    auto address = resolveDesktopAddress(c.value, kHost);
    ASSERT_TRUE(address) << address.error();
    EXPECT_EQ(address->text, c.text);
    EXPECT_EQ(address->url.href(), c.href);
  }
}

TEST(DesktopAddress, BadAddressesCarryTextAndReason) {
  struct Case {
    std::string value;
    std::string error;
  };
  const Case cases[] = {
      {"///", "bad desktop url : relative URL without a base"},
      {"cloud.example.test", "bad desktop url cloud.example.test: relative URL without a base"},
      {"https://example.test:99999",
       "bad desktop url https://example.test:99999: invalid port number"},
      {"https://", "bad desktop url https:: empty host"},
      {"https://1.2.3.256", "bad desktop url https://1.2.3.256: invalid IPv4 address"},
      {"https://[::1", "bad desktop url https://[::1: invalid IPv6 address"},
      {"https://exa mple.test", "bad desktop url https://exa mple.test: invalid domain character"},
  };
  for (const auto& c : cases) {
    auto address = resolveDesktopAddress(c.value, kHost);
    ASSERT_FALSE(address) << c.value;
    EXPECT_EQ(address.error(), c.error);
  }
}

struct Recorded {
  std::string log;
  std::vector<std::string> preparedFor;
};

SetupHookInputs inputsWith(std::optional<std::string> value, Recorded& recorded) {
  return SetupHookInputs{
      .desktopUrlValue = std::move(value),
      .cloudHost = "cloud.example.test",
      .prepareWebView =
          [&recorded](shell::WebViewSpec& spec, std::string_view windowLabel) {
            recorded.preparedFor.emplace_back(windowLabel);
            spec.initScripts.insert(spec.initScripts.begin(), shell::InitScript{"bridge();", true});
          },
      .log = [&recorded](std::string_view line) { recorded.log += line; },
  };
}

TEST(SetupHook, OpensTheMainWindowOnTheAddress) {
  testing::FakeShell shell;
  Recorded recorded;
  ASSERT_TRUE(runSetupHook(shell, inputsWith(" https://example.test/app/ ", recorded)));

  EXPECT_EQ(recorded.log, "[VORN desktop] opening https://example.test/app\n");
  ASSERT_EQ(shell.windows().size(), 1u);
  auto* window = static_cast<testing::FakeWindow*>(shell.window("main"));
  ASSERT_NE(window, nullptr);
  const auto& spec = window->spec();
  EXPECT_EQ(spec.title, "VORN");
  EXPECT_EQ(spec.innerSize.width, 1280);
  EXPECT_EQ(spec.innerSize.height, 860);
  EXPECT_FALSE(spec.position);  // centred
  EXPECT_TRUE(spec.resizable);
  EXPECT_TRUE(spec.decorations);
  EXPECT_TRUE(spec.visible);
  EXPECT_FALSE(spec.icon);  // the default icon

  auto* view = shell.fakeWebView("main");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->spec().url, "https://example.test/app");
  // The bridge sees the marker as the web view's own script and builds the
  // full list around it.
  EXPECT_EQ(recorded.preparedFor, std::vector<std::string>{"main"});
  ASSERT_EQ(view->spec().initScripts.size(), 2u);
  EXPECT_EQ(view->spec().initScripts.back().source, kDesktopMarkerScript);
  EXPECT_TRUE(view->spec().initScripts.back().mainFrameOnly);
}

TEST(SetupHook, DefaultAddressLoadsTheRootPath) {
  testing::FakeShell shell;
  Recorded recorded;
  ASSERT_TRUE(runSetupHook(shell, inputsWith("\u00A0 \u3000", recorded)));
  EXPECT_EQ(recorded.log, "[VORN desktop] opening https://cloud.example.test\n");
  EXPECT_EQ(shell.fakeWebView("main")->spec().url, "https://cloud.example.test/");
}

TEST(SetupHook, AStartLinkOpensItsAddressButABadDesktopAddressStillFails) {
  testing::FakeShell shell;
  Recorded recorded;
  auto inputs = inputsWith("https://example.test/app", recorded);
  inputs.linkAddress = "https://example.test/files/a?b#c";
  ASSERT_TRUE(runSetupHook(shell, inputs));
  EXPECT_EQ(recorded.log, "[VORN desktop] opening https://example.test/files/a?b#c\n");
  EXPECT_EQ(shell.fakeWebView("main")->spec().url, "https://example.test/files/a?b#c");

  testing::FakeShell other;
  auto bad = inputsWith("example.test", recorded);
  bad.linkAddress = "https://example.test/x";
  EXPECT_FALSE(runSetupHook(other, bad));
  EXPECT_TRUE(other.windows().empty());
}

TEST(SetupHook, BadAddressOpensNothingAndLogsNothing) {
  testing::FakeShell shell;
  Recorded recorded;
  auto result = runSetupHook(shell, inputsWith("//", recorded));
  ASSERT_FALSE(result);
  EXPECT_EQ(setupFailureMessage(result.error()),
            "Failed to setup app: error encountered during setup hook: bad desktop url : "
            "relative URL without a base");
  EXPECT_TRUE(shell.windows().empty());
  EXPECT_TRUE(recorded.log.empty());
  EXPECT_TRUE(recorded.preparedFor.empty());
}

TEST(SetupHook, MarkerIsTheExactScript) {
  EXPECT_EQ(kDesktopMarkerScript.size(), 113u);
  EXPECT_EQ(kDesktopMarkerScript,
            "Object.defineProperty(window,'__VORN_DESKTOP__',{value:true,enumerable:false,"
            "configurable:false,writable:false});");
}

}  // namespace
}  // namespace vorn::app
