/*
 * Checks the transport that takes calls as text messages and answers by running scripts in the
 * page. decodeFallbackMessage turns an object or an array into a call, and renderFallbackAnswer
 * and answerRun write the answer as a callback run. The fixture joins these through
 * makeFallbackHandler, with a processor that admits every command and echoes the body. Messages
 * that cannot be decoded end in the page's console and never reach the processor.
 */
#include "bridge/transport/fallback_transport.h"

#include <gtest/gtest.h>

#include "bridge/transport/call_processing.h"
#include "unit/bridge/test_support.h"

namespace vorn::bridge {
namespace {

constexpr const char* kKey = "0123456789abcdefghij";

// Opens the object with a command and the callback ids 1 and 2, ending in a comma. `fields` must
// therefore hold at least one member, without braces of its own.
std::string message(std::string_view fields) {
  return std::string(R"({"cmd":"plugin:app|version","callback":1,"error":2,)") +
         std::string(fields) + "}";
}

TEST(FallbackDecoding, ObjectAndSixElementArrayGiveTheSameCall) {
  // The unknown member "ignored" must not cause a failure.
  const std::string object = message(
      R"("payload":{"x":[1]},"options":{"headers":{"A":"b"},"customProtocolIpcBlocked":true},)"
      R"("__KOVRA_INVOKE_KEY__":"0123456789abcdefghij","ignored":0)");
  // The array has no names, so position decides: command, callback, error, payload, options, key.
  const std::string array =
      R"(["plugin:app|version",1,2,{"x":[1]},{"headers":{"A":"b"}},"0123456789abcdefghij"])";
  for (const auto& text : {object, array}) {
    auto call = decodeFallbackMessage(text, "https://page.test/x", "main");
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->cmd, "plugin:app|version");
    EXPECT_EQ(call->callback, 1u);
    EXPECT_EQ(call->error, 2u);
    EXPECT_EQ(std::get<Json>(call->body), Json({{"x", {1}}}));
    ASSERT_EQ(call->headers.size(), 1u);
    EXPECT_EQ(call->headers[0].name, "A");
    EXPECT_EQ(call->bridgeKey, kKey);
    EXPECT_EQ(call->url, "https://page.test/x");
    EXPECT_EQ(call->webviewLabel, "main");
  }
}

TEST(FallbackDecoding, FailuresNameTheFieldOrTheReaderPosition) {
  struct Case {
    std::string text;
    std::string starts;
  };
  const std::string key = R"("__KOVRA_INVOKE_KEY__":"k")";
  // Each expected text is only the start of the error. The object {"payload":1} has 13 characters,
  // and a missing field is reported one past its end, at column 14. Although it lacks several
  // fields, `cmd` is the one named. 4294967296 is one more than a 32-bit callback id can hold, and
  // the array case has five elements instead of six. The line break in a header value is refused
  // because it would begin a second header.
  const std::vector<Case> cases{
      {message(key), "missing field `payload` at line 1, column "},
      {R"({"payload":1})", "missing field `cmd` at line 1, column 14"},
      {message(R"("payload":1)"), "missing field `__KOVRA_INVOKE_KEY__`"},
      {R"({"cmd":1,"callback":1,"error":2,"payload":1,)" + key + "}",
       "invalid type for field `cmd`: an unsigned integer"},
      {R"({"cmd":"c","callback":-1,"error":2,"payload":1,)" + key + "}",
       "invalid type for field `callback`: a negative integer"},
      {R"({"cmd":"c","callback":1,"error":4294967296,"payload":1,)" + key + "}",
       "invalid type for field `error`"},
      {R"({"cmd":"c","callback":1.5,"error":2,"payload":1,)" + key + "}",
       "invalid type for field `callback`: a floating-point number"},
      {message(R"("payload":1,"options":{"headers":{"bad name":"v"}},)" + key),
       "invalid header `bad name` `v`"},
      {message(R"("payload":1,"options":{"headers":{"A":"v\r\nB: x"}},)" + key),
       "invalid header `A` `v\r\nB: x`"},
      {message(R"("payload":1,"options":{"customProtocolIpcBlocked":"yes"},)" + key),
       "invalid type for field `customProtocolIpcBlocked`"},
      {R"(["c",1,2,3,null])", "invalid type: an array, expected"},
      {"\"text\"", "invalid type: a string, expected"},
      {"{\"cmd\":", "parse error at line 1, column 8"},
  };
  for (const auto& c : cases) {
    auto call = decodeFallbackMessage(c.text, "https://page.test/", "main");
    ASSERT_FALSE(call) << c.text;
    EXPECT_TRUE(call.error().starts_with(c.starts)) << call.error();
  }
}

TEST(FallbackAnswer, WritesTheValueAsItsJsonText) {
  // The run reads kind 0, callback id, index 0, value. Success goes to the first id, here 1, and
  // failure to the second, here 2.
  EXPECT_EQ(renderFallbackAnswer(1, 2, ok(Json{{"a", "it's"}})), R"(0,1,0,{"a":"it's"})");
  EXPECT_EQ(renderFallbackAnswer(1, 2, ok(Bytes{0, 7, 255})), "0,1,0,[0,7,255]");
  EXPECT_EQ(renderFallbackAnswer(1, 2, fail("no")), R"(0,2,0,"no")");
  // A value that cannot be JSON goes to the error callback with the reason.
  EXPECT_TRUE(renderFallbackAnswer(1, 2, ok(Json("\xff"))).starts_with("0,2,0,\""));
}

TEST(FallbackAnswer, LongObjectsAndArraysGoThroughJsonParse) {
  struct Case {
    std::string json;
    bool parsed;
  };
  const std::string pad(10240, 'x');
  // Brackets and quotes add 4 bytes, so 10236 letters give 10240, the longest array still written
  // as a literal; one letter more goes through JSON.parse.
  const std::vector<Case> cases{
      {"[\"" + std::string(10236, 'x') + "\"]", false},  // exactly 10240 bytes
      {"[\"" + std::string(10237, 'x') + "\"]", true},   // 10241 bytes
      {"\"" + pad + "\"", false},                        // strings stay literals
      {R"({"q":"it's \\ ")" + pad + "\"}", true},
  };
  for (const auto& c : cases) {
    const std::string run = answerRun(7, c.json);
    // Kind 1 has the value as a JSON string for the page to parse; kind 0 has the JSON text
    // itself.
    EXPECT_EQ(run.starts_with("1,7,0,\""), c.parsed) << c.json.size();
    if (!c.parsed) {
      EXPECT_EQ(run, "0,7,0," + c.json);
    }
  }
  // The text travels as a JSON string, which the page parses back to it.
  const std::string quoted = R"({"q":"it's \\ )" + pad + "\"}";
  const std::string run = answerRun(7, quoted);
  // The numbers before the value contain no quotes, so the first quote opens the string. Parsing
  // it must give back the original text, with its apostrophe and backslashes.
  EXPECT_EQ(Json::parse(run.substr(run.find('"'))).get<std::string>(), quoted);
}

class FallbackHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    test::openWebView(shell, "main");
    // The real key check stays in place, so messages meant to reach the dispatch must carry kKey.
    auto processor = std::make_shared<CallProcessor>(
        kKey,
        [](auto, auto, auto,
           auto) -> std::expected<std::vector<const config::CommandGrant*>, std::string> {
          return std::vector<const config::CommandGrant*>{};
        },
        [this](CommandCall call) {
          seen.push_back(call.request);
          // Echoing the body lets a test see in the answer script what was decoded.
          call.responder.respond(ok(call.request.body));
        },
        [](std::string_view) {});
    handler = makeFallbackHandler(shell, PageScriptQueue(shell), "main", processor);
  }
  std::vector<std::string> scripts() { return shell.fakeWebView("main")->scripts(); }

  testing::FakeShell shell;
  shell::ScriptMessageHandler handler;
  std::vector<BridgeRequest> seen;
};

TEST_F(FallbackHandler, AMessageOverTheLimitIsRefusedInTheConsole) {
  // No text stands for a message that was too large to be read. Without it no callback id is
  // known, so the console is the only place to report to.
  handler(std::nullopt, "https://page.test/");
  ASSERT_EQ(scripts().size(), 1u);
  EXPECT_EQ(scripts()[0],
            R"(console.error("JSON error: message exceeds the limit of 268435456 bytes (256 MiB) )"
            R"(and was not read"))");
  EXPECT_TRUE(seen.empty());
}

TEST_F(FallbackHandler, DecodingFailureIsReportedInTheConsoleAndNotAnswered) {
  // The key is right and only the payload is missing, so the refusal comes from decoding. It goes
  // to the console and not to callback 2, although the message names it.
  handler(message(R"("__KOVRA_INVOKE_KEY__":"0123456789abcdefghij")"), "https://page.test/");
  ASSERT_EQ(scripts().size(), 1u);
  EXPECT_TRUE(scripts()[0].starts_with(R"(console.error("JSON error: missing field `payload`)"))
      << scripts()[0];
  EXPECT_TRUE(seen.empty());
}

TEST_F(FallbackHandler, AnswersByEvaluationAndIgnoresInvalidPageAddresses) {
  handler(message(R"("payload":[1,2],"__KOVRA_INVOKE_KEY__":"0123456789abcdefghij")"),
          "https://page.test/");
  ASSERT_EQ(scripts().size(), 1u);
  EXPECT_EQ(scripts()[0], "window.__KOVRA_INTERNALS__.runCallbacks([0,1,0,[1,2]])");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].url, "https://page.test/");

  // A well-formed message with the right key, but the page address is not valid UTF-8. Both counts
  // stay at 1: the call is not dispatched, and nothing is written to the console either.
  handler(message(R"("payload":1,"__KOVRA_INVOKE_KEY__":"0123456789abcdefghij")"),
          "https://page.test/\xff");
  EXPECT_EQ(scripts().size(), 1u);
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace vorn::bridge
