/*
 * Tests how an address of the app scheme becomes an answer. requestPathOf reduces the address to a
 * decoded path, answerAppRequest tries a series of asset keys built from that path, and the
 * outcome is a 200 with the content or a 500 with a text. AssetFixture builds small tables whose
 * entries are known, so the body of an answer shows which key was served. The origin is passed in
 * by the caller and must come back in a header.
 */
#include "bridge/content/app_scheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/url/percent_encode.h"
#include "unit/config/brotli_fixture.h"

namespace vorn::bridge {
namespace {

using testing::AssetFixture;

const std::string kOrigin = "https://cloud.vorn.app";

// Turns headers into plain pairs that compare as a list, so the order of the headers is checked
// along with their names and values.
std::vector<std::pair<std::string, std::string>> headerList(const shell::SchemeResponse& r) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& h : r.headers) out.emplace_back(h.name, h.value);
  return out;
}

// Query and fragment are cut before decoding, and so is the trailing slash: "/%2F" still gives
// "/". Nothing or a single slash after the host gives "index.html", but two slashes give an empty
// path. Malformed escapes such as "%zz" stay as written, while escapes that decode to invalid
// UTF-8 become U+FFFD. An address without the exact prefix also ends at "index.html".
TEST(AppScheme, RequestPathOfAddresses) {
  struct Case {
    std::string_view uri;
    std::string_view path;
  } cases[] = {
      {"kovra://localhost", "index.html"},
      {"kovra://localhost/", "index.html"},
      {"kovra://localhost/index.html", "index.html"},
      {"kovra://localhost/index.html?x=1#top", "index.html"},
      {"kovra://localhost/a#b?c", "a"},
      {"kovra://localhost/a?b#c", "a"},
      {"kovra://localhost?/x", "index.html"},
      {"kovra://localhost/docs/", "docs"},
      {"kovra://localhost/docs//", "docs/"},  // only one trailing "/" goes
      {"kovra://localhost//x", "/x"},         // only one leading "/" goes
      {"kovra://localhost//", ""},
      {"kovra://localhost/index%2Ehtml", "index.html"},
      {"kovra://localhost/a%2Fb", "a/b"},
      {"kovra://localhost/%2F", "/"},
      {"kovra://localhost/caf%C3%A9", "caf\u00e9"},
      {"kovra://localhost/a%FFb", "a\uFFFDb"},
      {"kovra://localhost/%E2%82", "\uFFFD"},
      {"kovra://localhost/100%", "100%"},
      {"kovra://localhost/%zz%4", "%zz%4"},
      {"kovra://localhost/a%20b", "a b"},
      {"kovra://elsewhere/a", "index.html"},
      {"KOVRA://localhost/a", "index.html"},  // the prefix is compared exactly
      {"kovra://localhost:8080/a", ":8080/a"},
      {"kovra://localhostile/a", "ile/a"},
      {"", "index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(requestPathOf(c.uri), c.path) << c.uri;
}

// A cut-off but otherwise valid start is replaced as one unit, so F0 9F 98 gives one mark. Where
// the second byte can never follow the first, as in E0 80 80, each byte gets its own mark. The
// last case splits its literals because "b" is a hex digit and would otherwise join the \xFE
// escape.
TEST(AppScheme, LossyUtf8ReplacesEachBadSequence) {
  struct Case {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"plain", "plain"},
      {"\u00e9\u2026\U0001F600", "\u00e9\u2026\U0001F600"},
      {"\xC0\x80", "\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD"},            // overlong three-byte
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82x", "\uFFFDx"},                          // truncated, then a new start
      {"\xF0\x9F\x98", "\uFFFD"},                        // truncated at the end
      {"\x80", "\uFFFD"},
      {"a\xFE"
       "b",
       "a\uFFFD"
       "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(url::toValidUtf8(c.in), c.out);
}

// Every address of the scheme ends at the placeholder page.
TEST(AppScheme, PlaceholderAnswersEveryAddress) {
  auto assets = config::buildPackagedAssets();
  // Asset keys begin with "/", unlike the paths that requestPathOf returns.
  auto page = assets.get("/index.html");
  ASSERT_TRUE(page);
  for (const char* uri :
       {"kovra://localhost", "kovra://localhost/", "kovra://localhost/index.html",
        "kovra://localhost/does/not/exist.js", "kovra://localhost/index.html?x=1#top",
        "kovra://localhost/index%2Ehtml", "kovra://elsewhere/a", "kovra://localhost/%FF%FE"}) {
    auto response = answerAppRequest(uri, kOrigin, assets);
    EXPECT_EQ(response.status, 200) << uri;
    EXPECT_EQ(response.body, *page) << uri;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // This holds for the .js address too, so the ending of the path does not settle the type alone
    // when the content is a page.
    EXPECT_EQ(headerList(response),
              (Headers{{"Access-Control-Allow-Origin", kOrigin}, {"Content-Type", "text/html"}}))
        << uri;
  }
}

// The keys are tried in the order path, path + ".html", path + "/index.html", then "/index.html".
// Each row but the last two drops the winner of the row before, so the next candidate has to be
// served. The last row has the path "/x", which already starts with a slash and must not lead to a
// key with two.
TEST(AppScheme, LookupOrder) {
  struct Case {
    std::vector<std::string> keys;  // each key's content is the key itself
    std::string_view uri;
    std::string_view served;
  } cases[] = {
      {{"/a", "/a.html", "/a/index.html", "/index.html"}, "kovra://localhost/a", "/a"},
      {{"/a.html", "/a/index.html", "/index.html"}, "kovra://localhost/a", "/a.html"},
      {{"/a/index.html", "/index.html"}, "kovra://localhost/a/", "/a/index.html"},
      {{"/index.html"}, "kovra://localhost/a", "/index.html"},
      {{"/b.html", "/index.html"}, "kovra://localhost/b.html", "/b.html"},
      {{"/x/index.html", "/index.html"}, "kovra://localhost//x", "/x/index.html"},
  };
  for (const auto& c : cases) {
    AssetFixture fixture;
    for (const auto& key : c.keys) fixture.add(key, key);
    auto response = answerAppRequest(c.uri, kOrigin, fixture.assets());
    EXPECT_EQ(response.status, 200) << c.uri;
    EXPECT_EQ(response.body, c.served) << c.uri;
  }
}

TEST(AppScheme, CorruptEntryFallsThroughToTheNextCandidate) {
  AssetFixture fixture;
  // The entry for "/a" exists but yields no content, so the lookup must go on to "/a.html" instead
  // of failing the request.
  fixture.addRaw("/a", {0xFF, 0x00}).add("/a.html", "second");
  auto response = answerAppRequest("kovra://localhost/a", kOrigin, fixture.assets());
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "second");
}

TEST(AppScheme, HtmlKeysAreReencodedOthersPassUnchanged) {
  // FF is never valid in UTF-8, and C3 needs a continuation byte but is followed by "<", so two
  // replacement marks are expected.
  const std::string invalid = "<p>\xFF\xC3</p>";
  AssetFixture fixture;
  fixture.add("/page.html", invalid).add("/data.bin", invalid).add("/index.html", "<p>home</p>");
  auto assets = fixture.assets();

  // The served key decides on re-encoding, not the request: "page" has no ending, yet its content
  // is repaired because it came from "/page.html".
  auto page = answerAppRequest("kovra://localhost/page", kOrigin, assets);  // served "/page.html"
  EXPECT_EQ(page.body, "<p>\uFFFD\uFFFD</p>");
  auto data = answerAppRequest("kovra://localhost/data.bin", kOrigin, assets);
  EXPECT_EQ(data.body, invalid);
  EXPECT_EQ(headerList(data)[1].second, "text/html");  // "<p>" is markup
}

// The content here is not markup, so the ending of the requested path decides. The same
// "/index.html" entry is answered as a script for app.js and as an image for logo.svg.
TEST(AppScheme, TypeComesFromRequestPathNotServedKey) {
  AssetFixture fixture;
  fixture.add("/index.html", "console.log('hi')");
  auto assets = fixture.assets();
  EXPECT_EQ(headerList(answerAppRequest("kovra://localhost/app.js", kOrigin, assets))[1].second,
            "text/javascript");
  EXPECT_EQ(headerList(answerAppRequest("kovra://localhost/logo.svg", kOrigin, assets))[1].second,
            "image/svg+xml");
  EXPECT_EQ(headerList(answerAppRequest("kovra://localhost/", kOrigin, assets))[1].second,
            "text/html");
}

// The text holds the decoded path without its query, so "x/y%20z?q" is reported as "x/y z", and an
// empty path leaves nothing after the colon.
TEST(AppScheme, NoCandidateIsA500WithThePath) {
  AssetFixture fixture;
  fixture.add("/other.txt", "x");
  auto assets = fixture.assets();
  struct Case {
    std::string_view uri;
    std::string_view body;
  } cases[] = {
      {"kovra://localhost/", "asset not found: index.html"},
      {"kovra://localhost/x/y%20z?q", "asset not found: x/y z"},
      {"kovra://localhost//", "asset not found: "},
  };
  for (const auto& c : cases) {
    auto response = answerAppRequest(c.uri, "null", assets);
    EXPECT_EQ(response.status, 500) << c.uri;
    EXPECT_EQ(response.body, c.body) << c.uri;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // On failure the type comes before the origin, the reverse of the order in a successful
    // answer.
    EXPECT_EQ(headerList(response),
              (Headers{{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", "null"}}));
  }
}

TEST(AppScheme, ControlCharacterInOriginIsA500) {
  auto assets = config::buildPackagedAssets();
  // The string with a NUL needs its length of 3, because construction from a bare pointer would
  // stop after "a".
  for (const std::string& origin :
       std::vector<std::string>{"https://x\n", "https://x\r", std::string("a\0b", 3), "a\x7F"}) {
    auto response = answerAppRequest("kovra://localhost/", origin, assets);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "invalid header value: Access-Control-Allow-Origin");
    // The bad value cannot travel with the failure either.
    ASSERT_EQ(response.headers.size(), 1u);
    EXPECT_EQ(response.headers[0].name, "Content-Type");
    EXPECT_EQ(response.headers[0].value, "text/plain");
  }
  // Tab is a control character too, but it is permitted inside a header value, so it must pass
  // unchanged.
  auto tab = answerAppRequest("kovra://localhost/", "https://x\t", assets);
  EXPECT_EQ(tab.status, 200);
  EXPECT_EQ(tab.headers[0].value, "https://x\t");
}

}  // namespace
}  // namespace vorn::bridge
