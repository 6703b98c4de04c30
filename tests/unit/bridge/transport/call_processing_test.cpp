/*
 * Follows a call through CallProcessor: key check, access check, dispatch and answer. The fixture
 * supplies the callbacks and records each access check and report line, while run collects the
 * answers. From these records a test can tell how far a call got and that later steps did not
 * happen.
 */
#include "bridge/transport/call_processing.h"

#include <gtest/gtest.h>

#include "unit/bridge/test_support.h"

namespace vorn::bridge {
namespace {

constexpr const char* kKey = "0123456789abcdefghij";

TEST(KeyCheck, MatchesOnlyTheExactKey) {
  EXPECT_TRUE(keysMatch(kKey, kKey));
  // Empty, one character short, one too long, a different first character, and a last one that
  // differs only in case.
  for (std::string_view other : {"", "0123456789abcdefghi", "0123456789abcdefghijk",
                                 "1123456789abcdefghij", "0123456789abcdefghiJ"}) {
    EXPECT_FALSE(keysMatch(other, kKey)) << other;
  }
  // A NUL byte in the presented key is not a terminator.
  EXPECT_FALSE(keysMatch(std::string(kKey) + std::string(1, '\0'), kKey));
}

class Processing : public ::testing::Test {
 protected:
  // run dereferences the web view "main", so it has to exist before any call is processed.
  void SetUp() override { test::openWebView(shell, "main"); }

  // The callbacks capture the fixture, so a processor must not outlive the test that made it.
  CallProcessor processor(CallProcessor::Dispatch dispatch) {
    return CallProcessor(
        kKey,
        [this](std::string_view cmd, std::string_view url, std::string_view window,
               std::string_view webview)
            -> std::expected<std::vector<const config::CommandGrant*>, std::string> {
          checked.push_back(std::string(cmd) + " " + std::string(url) + " " + std::string(window) +
                            " " + std::string(webview));
          if (cmd.starts_with("plugin:denied")) {
            return std::unexpected("Command " + std::string(cmd) + " not allowed by ACL");
          }
          // An empty list of grants still admits the call; only the error branch refuses it.
          return std::vector<const config::CommandGrant*>{};
        },
        std::move(dispatch), [this](std::string_view line) { reports.emplace_back(line); });
  }

  std::vector<BridgeResponse> run(const CallProcessor& processor, std::string cmd,
                                  std::string key = kKey) {
    BridgeRequest request;
    request.cmd = std::move(cmd);
    request.bridgeKey = std::move(key);
    request.url = "http://127.0.0.1/";
    request.webviewLabel = "main";
    // The responder writes into this local list, so a dispatch has to finish answering before
    // process returns.
    std::vector<BridgeResponse> answers;
    // The responder forwards every delivery so a double answer would show.
    processor.process(std::move(request), *shell.webview("main"),
                      Responder([&](BridgeResponse r) { answers.push_back(std::move(r)); }));
    return answers;
  }

  testing::FakeShell shell;
  std::vector<std::string> checked;
  std::vector<std::string> reports;
};

TEST_F(Processing, WrongKeyStopsBeforeTheAccessCheckWithOneLineAndNoAnswer) {
  int dispatched = 0;
  auto p = processor([&](CommandCall) { ++dispatched; });
  EXPECT_TRUE(run(p, "plugin:app|version", "presented-Q7").empty());
  // No access check is recorded, which shows that the key is compared first.
  EXPECT_TRUE(checked.empty());
  EXPECT_EQ(dispatched, 0);
  ASSERT_EQ(reports.size(), 1u);
  // The report may say that a key was wrong, but it must contain neither the presented key nor the
  // expected one.
  EXPECT_EQ(reports[0].find("presented-Q7"), std::string::npos);
  EXPECT_EQ(reports[0].find(kKey), std::string::npos);
}

TEST_F(Processing, RefusalIsAnsweredAndNothingIsDispatched) {
  int dispatched = 0;
  auto p = processor([&](CommandCall) { ++dispatched; });
  auto answers = run(p, "plugin:denied|x");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(test::describe(answers[0]), R"(err "Command plugin:denied|x not allowed by ACL")");
  EXPECT_EQ(dispatched, 0);
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0], "plugin:denied|x http://127.0.0.1/ main main");
}

TEST_F(Processing, AdmittedCallReachesDispatchSplitAndAThrowingCommandStillAnswers) {
  std::vector<CommandCall> calls;
  auto p = processor([&](CommandCall call) {
    // Recorded before the throw, which ends the dispatch without any answer of its own.
    calls.push_back(call);
    throw std::runtime_error("boom");
  });
  // The prefix "plugin:" is removed, "window" becomes the module and "is_focused" the command; the
  // part after the second bar is not in the command.
  auto answers = run(p, "plugin:window|is_focused|extra");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].module, "window");
  EXPECT_EQ(calls[0].command, "is_focused");
  ASSERT_EQ(answers.size(), 1u);
  // The exception's text arrives as the error value, so the page still gets exactly one answer.
  EXPECT_EQ(test::describe(answers[0]), R"(err "boom")");
}

}  // namespace
}  // namespace vorn::bridge
