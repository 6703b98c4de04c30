/*
 * Tests the origin derived from a window address and the handler that serves the app's own scheme.
 * A request and a recording responder go into the handler, the work is posted to the fake shell,
 * and the recorder keeps whatever is delivered. With runInline off, posted work waits for drain(),
 * which lets a test look at the state before and after the answer.
 */
#include "bridge/content/app_content_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/content/app_scheme.h"
#include "fakes/fake_shell.h"

namespace vorn::bridge {
namespace {

// Scheme and host are lower-cased, and user info, path, query and fragment are dropped. A port
// stays unless it is the scheme's default: 443 vanishes for https while 8443 stays. Addresses
// without a usable host give the text "null".
TEST(WindowOrigin, SchemeHostAndNonDefaultPort) {
  struct Case {
    std::string_view url;
    std::string_view origin;
  } cases[] = {
      {"https://cloud.vorn.app/", "https://cloud.vorn.app"},
      {"https://cloud.vorn.app:443/app?x#y", "https://cloud.vorn.app"},
      {"HTTPS://Cloud.Vorn.App:8443/", "https://cloud.vorn.app:8443"},
      {"http://127.0.0.1:8080/page.html", "http://127.0.0.1:8080"},
      {"http://[::1]:9/", "http://[::1]:9"},
      {"http://user:pw@localhost/", "http://localhost"},
      {"kovra://localhost/", "kovra://localhost"},
      {"kovra://localhost:7/", "kovra://localhost:7"},
      {"about:blank", "null"},
      {"data:text/html,hi", "null"},
      {"file:///tmp/page.html", "null"},
      {"not a url", "null"},
      {"", "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(windowOriginOf(c.url), c.origin) << c.url;
}

struct Recorded {
  std::vector<shell::SchemeResponse> responses;
  // The responder holds a pointer to this object, so the recorder has to stay in place until the
  // last answer has arrived.
  shell::SchemeResponder responder() {
    return shell::SchemeResponder([this](shell::SchemeResponse r) { responses.push_back(r); });
  }
};

shell::SchemeRequest request(std::string method, std::string uri,
                             std::optional<std::string> body = std::nullopt) {
  shell::SchemeRequest r;
  r.method = std::move(method);
  r.uri = std::move(uri);
  r.headers = {{"Origin", "http://evil.example"}, {"Content-Type", "application/json"}};
  // An empty string still assigns a body of zero bytes, while nullopt leaves the field as it was
  // constructed.
  if (body) r.body = std::vector<std::uint8_t>(body->begin(), body->end());
  r.webviewLabel = "main";
  return r;
}

TEST(AppContentHandler, AnswersOnTheWorkerExactlyOnce) {
  testing::FakeShell shell;
  shell.runInline = false;
  auto assets = config::buildPackagedAssets();
  auto handler = makeAppContentHandler(shell, assets, "https://cloud.vorn.app");

  Recorded recorded;
  handler(request("GET", "kovra://localhost/index.html"), recorded.responder());
  EXPECT_TRUE(recorded.responses.empty());  // nothing is answered on the calling thread
  shell.drain();
  ASSERT_EQ(recorded.responses.size(), 1u);
  auto expected =
      bridge::answerAppRequest("kovra://localhost/index.html", "https://cloud.vorn.app", assets);
  EXPECT_EQ(recorded.responses[0].status, 200);
  EXPECT_EQ(recorded.responses[0].body, expected.body);
  ASSERT_EQ(recorded.responses[0].headers.size(), 2u);
  // The allowed origin is the one given when the handler was made, not the Origin header the
  // request carries.
  EXPECT_EQ(recorded.responses[0].headers[0].value, "https://cloud.vorn.app");
}

TEST(AppContentHandler, MethodHeadersAndBodyDoNotChangeTheAnswer) {
  testing::FakeShell shell;
  // With no entries the lookup must fail, so the failure answer is checked for the same
  // independence from the method and the body.
  config::PackagedAssets empty({});
  auto assets = config::buildPackagedAssets();
  Recorded recorded;
  for (auto* table : {&assets, &empty}) {
    auto handler = makeAppContentHandler(shell, *table, "null");
    handler(request("GET", "kovra://localhost/x"), recorded.responder());
    handler(request("POST", "kovra://localhost/x", "{\"a\":1}"), recorded.responder());
    handler(request("DELETE", "kovra://localhost/x", ""), recorded.responder());
  }
  ASSERT_EQ(recorded.responses.size(), 6u);
  for (std::size_t i = 0; i < recorded.responses.size(); ++i) {
    // Integer division finds the first answer of each group of three: for i = 4, 4 / 3 * 3 is 3.
    // Answers 0 to 2 come from the full table and 3 to 5 from the empty one.
    const auto& first = recorded.responses[i / 3 * 3];
    EXPECT_EQ(recorded.responses[i].status, first.status);
    EXPECT_EQ(recorded.responses[i].body, first.body);
    EXPECT_EQ(recorded.responses[i].headers.size(), first.headers.size());
  }
  EXPECT_EQ(recorded.responses[0].status, 200);
  EXPECT_EQ(recorded.responses[3].status, 500);
  EXPECT_EQ(recorded.responses[3].body, "asset not found: x");
}

}  // namespace
}  // namespace vorn::bridge
