/*
 * Covers the path from a POST on the custom scheme to a decoded call, and from a call's result
 * back to a scheme response. The first tests call the decoding and rendering functions directly,
 * each starting from validPost() and editing the part under test. The fixture then drives a
 * handler made by makePrimaryHandler over a fake shell and a CallProcessor that echoes the request
 * body. A decoding failure is an error text in the direct tests and a status 500 body through the
 * handler, so changing such a text affects both groups.
 */
#include "bridge/transport/primary_transport.h"

#include <gtest/gtest.h>

#include "bridge/transport/call_processing.h"
#include "unit/bridge/test_support.h"

namespace vorn::bridge {
namespace {

// Twenty characters, shared by validPost() and the fixture's processor, so an unedited request
// carries the key the processor was built with.
constexpr const char* kKey = "0123456789abcdefghij";

Bytes bodyOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Decodes without error as it stands, so a failure after an edit can be blamed on that edit. Two
// values sit at edges: the URI hides ':' and '|' as %3A and %7C, and the callback 4294967295 is
// 2^32 - 1, the largest 32-bit unsigned number.
shell::SchemeRequest validPost() {
  shell::SchemeRequest request;
  request.method = "POST";
  request.uri = "ipc://localhost/plugin%3Aapp%7Cversion";
  request.webviewLabel = "main";
  request.headers = {{"Content-Type", "application/json"},
                     {"Kovra-Invoke-Key", kKey},
                     {"Origin", "http://127.0.0.1:8000"},
                     {"Kovra-Callback", "4294967295"},
                     {"Kovra-Error", "7"}};
  request.body = bodyOf(R"({"a":1})");
  return request;
}

// Erases every header of that name before appending, so a replaced header never leaves a duplicate
// behind, and nullopt leaves it absent. Names are compared exactly, letter case included, so use
// the spelling found in validPost().
void setHeader(shell::SchemeRequest& request, std::string name, std::optional<std::string> value) {
  std::erase_if(request.headers, [&](const shell::Header& h) { return h.name == name; });
  if (value) request.headers.push_back({name, *value});
}

// Null when the header is absent. Tests that dereference the result directly rely on the header
// being there.
const std::string* header(const shell::SchemeResponse& response, std::string_view name) {
  return shell::findHeader(response.headers, name);
}

TEST(PrimaryDecoding, ReadsEveryField) {
  auto request = validPost();
  request.headers.push_back({"X-Extra", "yes"});
  auto call = decodePrimaryRequest(request);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->cmd, "plugin:app|version");
  EXPECT_EQ(call->bridgeKey, kKey);
  // The Origin header has no path; parsing it as an http URL adds the root slash.
  EXPECT_EQ(call->url, "http://127.0.0.1:8000/");
  EXPECT_EQ(call->callback, 4294967295u);
  EXPECT_EQ(call->error, 7u);
  EXPECT_EQ(std::get<Json>(call->body), Json({{"a", 1}}));
  EXPECT_EQ(call->webviewLabel, "main");
  ASSERT_NE(shell::findHeader(call->headers, "X-Extra"), nullptr);
}

// Calls alternate between origins: each is read from its own header, never
// from the previous call's.
TEST(PrimaryDecoding, EachCallCarriesItsOwnOrigin) {
  // Expected URLs are the normalised form: http and https origins gain a trailing slash, while the
  // kovra origin keeps its text unchanged.
  const std::pair<std::string, std::string> sequence[] = {
      {"http://127.0.0.1:8000", "http://127.0.0.1:8000/"},
      {"https://evil.example", "https://evil.example/"},
      {"http://127.0.0.1:8000", "http://127.0.0.1:8000/"},
      {"kovra://localhost", "kovra://localhost"},
  };
  for (const auto& [origin, url] : sequence) {
    auto request = validPost();
    setHeader(request, "Origin", origin);
    auto call = decodePrimaryRequest(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->url, url) << origin;
  }
  auto request = validPost();
  setHeader(request, "Origin", "not a url");
  auto call = decodePrimaryRequest(request);
  ASSERT_FALSE(call);
  EXPECT_EQ(call.error(), "Origin header is not a valid URL");
}

TEST(PrimaryDecoding, CommandIsPercentDecodedWithInvalidUtf8Replaced) {
  auto request = validPost();
  // Traced by part: %20 becomes a space, %C3%A9 becomes the two bytes of U+00E9, %FF is not valid
  // UTF-8 and becomes U+FFFD (EF BF BD), and %zz is not a hex escape so it stays as typed. The
  // query and the fragment do not reach the command.
  request.uri = "ipc://localhost/a%20b%C3%A9%FF%zz?query#hash";
  auto call = decodePrimaryRequest(request);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->cmd, "a b\xC3\xA9\xEF\xBF\xBD%zz");
}

TEST(PrimaryDecoding, BodyByContentType) {
  struct Case {
    std::optional<std::string> contentType;
    std::optional<std::string> body;
    BridgeBody expected;
  };
  // The media type picks the variant, ignoring parameters and letter case: JSON is parsed, while a
  // missing type or octet-stream keeps the raw bytes. A JSON request with a missing or empty body
  // yields an empty object rather than a parse error.
  const std::vector<Case> cases{
      {"application/json", std::nullopt, Json::object()},
      {"application/json", "", Json::object()},
      {"application/json; charset=utf-8", "[1]", Json::array({1})},
      {"Application/JSON", "null", Json(nullptr)},
      {std::nullopt, "\x01\x02", Bytes{1, 2}},
      {"application/octet-stream", std::nullopt, Bytes{}},
      // Not readable as text: treated as absent.
      {"application/json\x7f", "ab", Bytes{'a', 'b'}},
  };
  for (const auto& c : cases) {
    auto request = validPost();
    setHeader(request, "Content-Type", c.contentType);
    // Keeps absent and empty apart: nullopt removes the body that validPost() set, while "" gives
    // a present body of zero bytes.
    request.body = c.body ? std::optional(bodyOf(*c.body)) : std::nullopt;
    auto call = decodePrimaryRequest(request);
    ASSERT_TRUE(call) << c.contentType.value_or("<none>") << ": " << call.error();
    EXPECT_EQ(call->body, c.expected) << c.contentType.value_or("<none>");
  }
}

TEST(PrimaryDecoding, FirstFailureInOrderWins) {
  using Edit = std::function<void(shell::SchemeRequest&)>;
  // The returned edit copies name and value, because it runs long after this call's parameters are
  // gone.
  auto set = [](std::string name, std::optional<std::string> value) -> Edit {
    return [=](shell::SchemeRequest& r) { setHeader(r, name, value); };
  };
  struct Case {
    std::vector<Edit> edits;
    std::string text;
  };
  // Rows with two edits fix the order of the checks: content type before invoke key, key before
  // Origin, Origin before callback. Header text is refused both for control characters such as
  // 0x01 and for bytes from 0x80 up, even where they form valid UTF-8 as in the key row. Numbers
  // must be plain digits within 32 bits: 4294967296 is one too large, and a sign, a leading space
  // or an empty value also fails.
  const std::vector<Case> cases{
      {{set("Content-Type", "not a type"), set("Kovra-Invoke-Key", std::nullopt)},
       "unknown content type"},
      {{set("Content-Type", "text/html")}, "content type text/html is not implemented"},
      {{set("Kovra-Invoke-Key", std::nullopt), set("Origin", std::nullopt)},
       "missing Kovra-Invoke-Key header"},
      {{set("Kovra-Invoke-Key", "k\xC3\xA9y")}, "Kovra invoke key header value must be a string"},
      {{set("Origin", std::nullopt)}, "missing Origin header"},
      {{set("Origin", "http://a\n")}, "Origin header value must be a string"},
      {{set("Origin", "null"), set("Kovra-Callback", std::nullopt)},
       "Origin header is not a valid URL"},
      {{set("Origin", "/relative")}, "Origin header is not a valid URL"},
      {{set("Kovra-Callback", std::nullopt)}, "missing Kovra-Callback header"},
      {{set("Kovra-Callback", "1\x01")}, "Kovra callback header value must be a string"},
      {{set("Kovra-Callback", "")}, "Kovra callback header value must be a numeric string"},
      {{set("Kovra-Callback", "4294967296")},
       "Kovra callback header value must be a numeric string"},
      {{set("Kovra-Callback", "-1")}, "Kovra callback header value must be a numeric string"},
      {{set("Kovra-Callback", " 1")}, "Kovra callback header value must be a numeric string"},
      {{set("Kovra-Error", std::nullopt)}, "missing Kovra-Error header"},
      {{set("Kovra-Error", "\x80")}, "Kovra error header value must be a string"},
      {{set("Kovra-Error", "x")}, "Kovra error header value must be a numeric string"},
  };
  for (const auto& c : cases) {
    auto request = validPost();
    for (const auto& edit : c.edits) edit(request);
    auto call = decodePrimaryRequest(request);
    ASSERT_FALSE(call) << c.text;
    EXPECT_EQ(call.error(), c.text);
  }
}

TEST(PrimaryDecoding, JsonFailureCarriesLineAndColumn) {
  auto request = validPost();
  request.body = bodyOf("{\n  \"a\": tru }");
  auto call = decodePrimaryRequest(request);
  ASSERT_FALSE(call);
  EXPECT_NE(call.error().find("line 2, column"), std::string::npos) << call.error();
  // The JSON library starts its messages with this tag; it must not reach the caller.
  EXPECT_FALSE(call.error().starts_with("[json.exception")) << call.error();
}

TEST(PrimaryDecoding, OverlyDeepJsonIsRefusedNotRecursed) {
  auto request = validPost();
  // The brackets balance, so this is well-formed JSON and only a depth limit can refuse it.
  // Parsing that recursed once per level could exhaust the stack at 100000 levels.
  request.body = bodyOf(std::string(100000, '[') + std::string(100000, ']'));
  auto call = decodePrimaryRequest(request);
  ASSERT_FALSE(call);
  EXPECT_NE(call.error().find("nesting deeper than"), std::string::npos);
}

TEST(PrimaryAnswer, RendersByKindWithCorsHeaders) {
  // Success and failure of a command both travel with status 200; the Kovra-Response header alone
  // tells them apart.
  auto okJson = renderPrimaryAnswer(ok(Json{{"v", 1}}));
  EXPECT_EQ(okJson.status, 200);
  EXPECT_EQ(*header(okJson, "Kovra-Response"), "ok");
  EXPECT_EQ(*header(okJson, "Content-Type"), "application/json");
  EXPECT_EQ(okJson.body, R"({"v":1})");

  auto okRaw = renderPrimaryAnswer(ok(Bytes{0, 255}));
  EXPECT_EQ(*header(okRaw, "Content-Type"), "application/octet-stream");
  // The length is given because the literal starts with a null byte; without it the expected
  // string would be empty.
  EXPECT_EQ(okRaw.body, std::string("\x00\xff", 2));

  auto err = renderPrimaryAnswer(fail("nope"));
  EXPECT_EQ(err.status, 200);
  EXPECT_EQ(*header(err, "Kovra-Response"), "error");
  EXPECT_EQ(*header(err, "Content-Type"), "application/json");
  // The failure text is sent as a JSON string, so the quotes are part of the body.
  EXPECT_EQ(err.body, R"("nope")");

  // A result that is not valid UTF-8 cannot be JSON: it becomes a failure.
  auto broken = renderPrimaryAnswer(ok(Json("\xff")));
  EXPECT_EQ(*header(broken, "Kovra-Response"), "error");

  // These headers are needed on failures and preflights too: without them a browser keeps the
  // response, or its Kovra-Response header, from a page of another origin.
  for (const auto& response :
       {okJson, okRaw, err, preflightAnswer(), methodNotAllowedAnswer(), failureAnswer("x")}) {
    EXPECT_EQ(*header(response, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(*header(response, "Access-Control-Expose-Headers"), "Kovra-Response");
  }
}

// The handler against a fake shell, with a processor whose dispatch echoes.
class PrimaryHandler : public ::testing::Test {
 protected:
  // Opens "main" because the handler answers 500 for a label without a webview. The access check
  // refuses just the command "refused" and passes others with an empty grant list; dispatch then
  // responds at once with the decoded body.
  void SetUp() override {
    test::openWebView(shell, "main");
    auto processor = std::make_shared<CallProcessor>(
        kKey,
        [](std::string_view cmd, auto, auto,
           auto) -> std::expected<std::vector<const config::CommandGrant*>, std::string> {
          if (cmd == "refused") return std::unexpected("Command refused not allowed by ACL");
          return std::vector<const config::CommandGrant*>{};
        },
        [](CommandCall call) { call.responder.respond(ok(call.request.body)); },
        [this](std::string_view line) { reports.emplace_back(line); });
    handler = makePrimaryHandler(shell, processor);
  }

  // Returns nullopt when the handler gave no answer. The responder writes into a local through a
  // reference, so this works only for answers given before handler() returns, as the fixture's
  // synchronous dispatch does.
  std::optional<shell::SchemeResponse> send(shell::SchemeRequest request) {
    std::optional<shell::SchemeResponse> answer;
    handler(std::move(request), shell::SchemeResponder([&](shell::SchemeResponse response) {
              answer = std::move(response);
            }));
    return answer;
  }

  testing::FakeShell shell;
  shell::SchemeHandler handler;
  std::vector<std::string> reports;
};

TEST_F(PrimaryHandler, AnswersByMethod) {
  // One valid request is reused with only its method changed, so the method alone accounts for
  // each answer.
  auto request = validPost();
  request.method = "OPTIONS";
  auto options = send(request);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->status, 200);
  EXPECT_EQ(options->body, "");
  EXPECT_EQ(*header(*options, "Access-Control-Allow-Headers"), "*");

  request.method = "GET";
  auto get = send(request);
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  EXPECT_EQ(get->body, "only POST and OPTIONS are allowed");
  EXPECT_EQ(*header(*get, "Content-Type"), "text/plain");
}

TEST_F(PrimaryHandler, UnknownWebViewAndDecodingFailuresAre500WithoutOutcome) {
  auto request = validPost();
  request.webviewLabel = "gone";
  auto noView = send(request);
  ASSERT_TRUE(noView);
  EXPECT_EQ(noView->status, 500);
  EXPECT_EQ(noView->body, "failed to acquire webview reference");

  request = validPost();
  setHeader(request, "Kovra-Invoke-Key", std::nullopt);
  auto missingKey = send(request);
  ASSERT_TRUE(missingKey);
  EXPECT_EQ(missingKey->status, 500);
  EXPECT_EQ(missingKey->body, "missing Kovra-Invoke-Key header");
  // A missing outcome header separates a request that never became a call from a command that
  // failed, which has status 200 and the value "error".
  EXPECT_EQ(header(*missingKey, "Kovra-Response"), nullptr);
}

TEST_F(PrimaryHandler, WrongKeyIsDroppedSilentlyWithOneReportLine) {
  auto request = validPost();
  // Differs from kKey in the last character only, so a comparison of prefixes would let it
  // through.
  setHeader(request, "Kovra-Invoke-Key", "0123456789abcdefghiX");
  EXPECT_FALSE(send(request));
  ASSERT_EQ(reports.size(), 1u);
  // Searches for the 19 characters both keys share, so quoting either the expected or the received
  // key in the report fails the test.
  EXPECT_EQ(reports[0].find("0123456789abcdefghi"), std::string::npos);
}

TEST_F(PrimaryHandler, AdmittedAndRefusedCallsAnswerOnce) {
  // The body is parsed to JSON, echoed by dispatch and serialised again, so this covers the whole
  // round trip.
  auto echoed = send(validPost());
  ASSERT_TRUE(echoed);
  EXPECT_EQ(*header(*echoed, "Kovra-Response"), "ok");
  EXPECT_EQ(echoed->body, R"({"a":1})");

  auto request = validPost();
  request.uri = "ipc://localhost/refused";
  auto refused = send(request);
  ASSERT_TRUE(refused);
  // A refusal by the access check takes the command failure form: outcome "error" with the text as
  // a JSON string.
  EXPECT_EQ(*header(*refused, "Kovra-Response"), "error");
  EXPECT_EQ(refused->body, R"("Command refused not allowed by ACL")");
}

}  // namespace
}  // namespace vorn::bridge
