#include <gtest/gtest.h>

#include <string>

#include "support/url/url.h"

namespace {

using vorn::url::Url;

struct HrefCase {
  const char* input;
  const char* base;  // nullptr: no base
  const char* href;
};

std::string parseHref(const char* input, const char* base) {
  std::optional<Url> baseUrl;
  if (base != nullptr) {
    auto parsedBase = Url::parse(base);
    if (!parsedBase) return "base failed: " + parsedBase.error().reason;
    baseUrl = *parsedBase;
  }
  auto url = Url::parse(input, baseUrl ? &*baseUrl : nullptr);
  return url ? url->href() : "failure: " + url.error().reason;
}

// Serialisations, mostly from the standard's examples and its
// special cases, checked against the algorithm step by step.
const HrefCase kHrefCases[] = {
    // The browser form of a mixed-case, default-port, dot-segment URL.
    {"https://EXAMPLE.com:443/a/../b?x#y", nullptr, "https://example.com/b?x#y"},
    {"https://example.com", nullptr, "https://example.com/"},
    {"  \t https://ex\nample.com/a\tb \x01", nullptr, "https://example.com/ab"},
    {"HTTP://EXAMPLE.COM:80/", nullptr, "http://example.com/"},
    {"http://example.com:8080/", nullptr, "http://example.com:8080/"},
    {"http://example.com:/", nullptr, "http://example.com/"},
    {"ws://h:80/", nullptr, "ws://h/"},
    {"wss://h:443/", nullptr, "wss://h/"},
    {"ftp://h:21/", nullptr, "ftp://h/"},
    {"foo://h:80/", nullptr, "foo://h:80/"},
    {"http://h:0000000080/", nullptr, "http://h/"},
    {"http://h:65535/", nullptr, "http://h:65535/"},
    // Credentials and their encoding.
    {"https://user:pa ss@h/", nullptr, "https://user:pa%20ss@h/"},
    {"https://user:@h/", nullptr, "https://user@h/"},
    {"https://:pass@h/", nullptr, "https://:pass@h/"},
    {"https://@h/", nullptr, "https://h/"},
    {"https://a@b@c/", nullptr, "https://a%40b@c/"},
    {"https://a:b:c@h/", nullptr, "https://a:b%3Ac@h/"},
    {"https://u;=[]|^@h/", nullptr, "https://u%3B%3D%5B%5D%7C%5E@h/"},
    // Backslashes count as slashes in special schemes only.
    {"https:\\\\h\\a\\b", nullptr, "https://h/a/b"},
    {"foo://h/a\\b", nullptr, "foo://h/a\\b"},
    {"http:h/p", nullptr, "http://h/p"},
    {"http:////h/p", nullptr, "http://h/p"},
    // Path normalisation.
    {"http://h/a/./b/../c", nullptr, "http://h/a/c"},
    {"http://h/a/%2e/b/%2E%2e/c", nullptr, "http://h/a/c"},
    {"http://h/a/..", nullptr, "http://h/"},
    {"http://h/a/.", nullptr, "http://h/a/"},
    {"http://h/../../..", nullptr, "http://h/"},
    {"http://h/.%2E./x", nullptr, "http://h/.%2E./x"},
    {"http://h/a?b/../c", nullptr, "http://h/a?b/../c"},
    // Per-component percent-encode sets.
    // '^' stays as it is in a path, as browsers keep it.
    {"http://h/ \"<>`{}^|'#{}|^'", nullptr, "http://h/%20%22%3C%3E%60%7B%7D^|'#{}|^'"},
    {"http://h/p?a b\"#<>'`", nullptr, "http://h/p?a%20b%22#%3C%3E'%60"},
    {"http://h/?'", nullptr, "http://h/?%27"},
    {"foo://h/?'", nullptr, "foo://h/?'"},
    {"http://h/?{}|^`", nullptr, "http://h/?{}|^`"},
    {"http://h/\xC3\xA9?\xC3\xA9#\xC3\xA9", nullptr, "http://h/%C3%A9?%C3%A9#%C3%A9"},
    {"http://h/%zz%41", nullptr, "http://h/%zz%41"},
    {"http://h/\x7F", nullptr, "http://h/%7F"},
    // Invalid UTF-8 becomes U+FFFD.
    {"http://h/\xFF", nullptr, "http://h/%EF%BF%BD"},
    // Non-special schemes: opaque hosts and paths.
    {"foo://EXAMPLE.com/P", nullptr, "foo://EXAMPLE.com/P"},
    {"foo://h%41/", nullptr, "foo://h%41/"},
    {"foo://\xC3\xA9/", nullptr, "foo://%C3%A9/"},
    {"foo:/a/../b", nullptr, "foo:/b"},
    {"foo:", nullptr, "foo:"},
    {"foo://", nullptr, "foo://"},
    {"foo:///x", nullptr, "foo:///x"},
    {"mailto:User@Example.COM", nullptr, "mailto:User@Example.COM"},
    {"data:text/plain,a b", nullptr, "data:text/plain,a b"},
    {"data:a \x01?q", nullptr, "data:a %01?q"},
    {"sc:space ?query", nullptr, "sc:space%20?query"},
    {"sc:space #frag", nullptr, "sc:space%20#frag"},
    {"javascript:alert(1)", nullptr, "javascript:alert(1)"},
    {"web+demo:/.//not-a-host/", nullptr, "web+demo:/.//not-a-host/"},
    {"web+demo:/..//not-a-host/", nullptr, "web+demo:/.//not-a-host/"},
    {"foo:////x", nullptr, "foo:////x"},
    // Relative references against a base.
    {"g", "http://a/b/c/d;p?q", "http://a/b/c/g"},
    {"./g", "http://a/b/c/d;p?q", "http://a/b/c/g"},
    {"g/", "http://a/b/c/d;p?q", "http://a/b/c/g/"},
    {"/g", "http://a/b/c/d;p?q", "http://a/g"},
    {"//g", "http://a/b/c/d;p?q", "http://g/"},
    {"?y", "http://a/b/c/d;p?q", "http://a/b/c/d;p?y"},
    {"#s", "http://a/b/c/d;p?q", "http://a/b/c/d;p?q#s"},
    {"", "http://a/b/c/d;p?q#f", "http://a/b/c/d;p?q"},
    {"../..", "http://a/b/c/d;p?q", "http://a/"},
    {"../../../g", "http://a/b/c/d;p?q", "http://a/g"},
    {"g;x=1/../y", "http://a/b/c/d;p?q", "http://a/b/c/y"},
    {"http:g", "http://a/b/c/d;p?q", "http://a/b/c/g"},
    {"https:g", "http://a/b/c/d;p?q", "https://g/"},
    {"\\\\x\\y", "http://a/b", "http://x/y"},
    {"#frag", "mailto:x", "mailto:x#frag"},
    {"x", "foo://h/a/b", "foo://h/a/x"},
    {"//u@h2", "foo://h/a", "foo://u@h2"},
    // File URLs, hosts and drive letters.
    {"file:///C:/a/../..", nullptr, "file:///C:/"},
    {"file:///C|/x", nullptr, "file:///C:/x"},
    {"file://localhost/x", nullptr, "file:///x"},
    {"file://LOCALHOST/x", nullptr, "file:///x"},
    {"file://host/x", nullptr, "file://host/x"},
    {"file:x", nullptr, "file:///x"},
    {"file:", nullptr, "file:///"},
    {"file:\\\\h\\p", nullptr, "file://h/p"},
    {"file://C:/x", nullptr, "file:///C:/x"},
    {"file:c:\\x", nullptr, "file:///c:/x"},
    {"/x", "file:///C:/a/b", "file:///C:/x"},
    {"..", "file:///C:/", "file:///C:/"},
    {"x", "file://h/a/b", "file://h/a/x"},
    {"?q", "file:///a/b", "file:///a/b?q"},
    {"C|/x", "file:///D:/a", "file:///C:/x"},
    {"D:/x", "file:///C:/a", "d:/x"},
    {"file:?q", "file:///a/b", "file:///a/b?q"},
    {"file://h/C:/a", nullptr, "file://h/C:/a"},
};

TEST(UrlParse, SerialisesLikeABrowser) {
  for (const auto& c : kHrefCases) {
    EXPECT_EQ(parseHref(c.input, c.base), c.href)
        << "input '" << c.input << "' base '" << (c.base ? c.base : "") << "'";
  }
}

TEST(UrlParse, GettersMatchTheScriptApi) {
  const auto url = Url::parse("https://us%20er:p%40ss@EXAMPLE.com:8443/a%2Fb/c?q=1&r#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://us%20er:p%40ss@example.com:8443/a%2Fb/c?q=1&r#frag");
  EXPECT_EQ(url->origin(), "https://example.com:8443");
  EXPECT_EQ(url->protocol(), "https:");
  EXPECT_EQ(url->username(), "us%20er");
  EXPECT_EQ(url->password(), "p%40ss");
  EXPECT_EQ(url->host(), "example.com:8443");
  EXPECT_EQ(url->hostname(), "example.com");
  EXPECT_EQ(url->port(), "8443");
  EXPECT_EQ(url->pathname(), "/a%2Fb/c");
  EXPECT_EQ(url->search(), "?q=1&r");
  EXPECT_EQ(url->hash(), "#frag");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->hostKind(), vorn::url::HostKind::Domain);
}

TEST(UrlParse, EmptyQueryAndFragmentGiveEmptyGettersButStayInHref) {
  const auto url = Url::parse("http://h/p?#");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "http://h/p?#");
  EXPECT_EQ(url->search(), "");
  EXPECT_EQ(url->hash(), "");
}

TEST(UrlParse, OriginPerScheme) {
  const struct {
    const char* input;
    const char* origin;
  } cases[] = {
      {"http://h:80/", "http://h"},
      {"https://h:8443/", "https://h:8443"},
      {"ws://h/", "ws://h"},
      {"ftp://h/", "ftp://h"},
      {"file:///x", "null"},
      {"kovra://localhost/index.html", "null"},
      {"blob:https://h:1/uuid", "https://h:1"},
      {"blob:ftp://h/uuid", "null"},
      {"blob:bad", "null"},
      {"data:text/plain,x", "null"},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->origin(), c.origin) << c.input;
  }
}

TEST(UrlParse, HostKinds) {
  using vorn::url::HostKind;
  const struct {
    const char* input;
    HostKind kind;
  } cases[] = {
      {"mailto:x", HostKind::None},
      {"foo:/p", HostKind::None},
      {"http://h/", HostKind::Domain},
      {"http://1.2.3.4/", HostKind::IPv4},
      {"http://[::1]/", HostKind::IPv6},
      {"foo://h/", HostKind::Opaque},
      {"file:///p", HostKind::Empty},
      {"foo:///p", HostKind::Empty},
      {"kovra://localhost/", HostKind::Opaque},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->hostKind(), c.kind) << c.input;
  }
}

struct FailureCase {
  const char* input;
  const char* base;
  const char* reason;
};

const FailureCase kFailures[] = {
    {"", nullptr, "relative URL without a base"},
    {"example.com", nullptr, "relative URL without a base"},
    {"///", nullptr, "relative URL without a base"},
    {"/path", nullptr, "relative URL without a base"},
    {"1http://h/", nullptr, "relative URL without a base"},
    {"x", "mailto:y", "relative URL without a base"},
    {"https://", nullptr, "empty host"},
    {"https:///", nullptr, "empty host"},
    {"https:", nullptr, "empty host"},
    {"file://user@/x", nullptr, "invalid domain character"},
    {"http://user@/", nullptr, "empty host"},
    {"http://:80/", nullptr, "empty host"},
    {"http://?q", nullptr, "empty host"},
    {"https://h:99999/", nullptr, "invalid port number"},
    {"https://h:65536/", nullptr, "invalid port number"},
    {"https://h:8a/", nullptr, "invalid port number"},
    {"https://h:-1/", nullptr, "invalid port number"},
    {"foo://h:x/", nullptr, "invalid port number"},
    {"http://1.2.3.256/", nullptr, "invalid IPv4 address"},
    {"http://1.2.3.4.5/", nullptr, "invalid IPv4 address"},
    {"http://0x100000000/", nullptr, "invalid IPv4 address"},
    {"http://a.09/", nullptr, "invalid IPv4 address"},
    {"http://foo.0x/", nullptr, "invalid IPv4 address"},
    {"http://[::1/", nullptr, "invalid IPv6 address"},
    {"http://[1:2:3:4:5:6:7:8:9]/", nullptr, "invalid IPv6 address"},
    {"http://[1::2::3]/", nullptr, "invalid IPv6 address"},
    {"http://[:1]/", nullptr, "invalid IPv6 address"},
    {"http://[1:]/", nullptr, "invalid IPv6 address"},
    {"http://[::1.2.3]/", nullptr, "invalid IPv6 address"},
    {"http://[::1.2.3.04]/", nullptr, "invalid IPv6 address"},
    {"http://[g::]/", nullptr, "invalid IPv6 address"},
    {"foo://[x]/", nullptr, "invalid IPv6 address"},
    {"http://a<b/", nullptr, "invalid domain character"},
    {"http://a%25b/", nullptr, "invalid domain character"},
    {"http://a^b/", nullptr, "invalid domain character"},
    {"http://a%00b/", nullptr, "invalid domain character"},
    {"foo://a<b/", nullptr, "invalid domain character"},
    {"http://xn--/", nullptr, "invalid international domain name"},
    {"http://xn--a.com/", nullptr, "invalid international domain name"},
    {"http://\xEF\xBF\xBD/", nullptr, "invalid international domain name"},
    {"http://%ef%bf%bd/", nullptr, "invalid international domain name"},
    {"http://%ff/", nullptr, "invalid international domain name"},
    {"http://\xC2\xAD/", nullptr, "invalid international domain name"},
    {"foo://h\\a/", nullptr, "invalid domain character"},
};

TEST(UrlParse, FailuresCarryTheirReason) {
  for (const auto& c : kFailures) {
    EXPECT_EQ(parseHref(c.input, c.base), std::string("failure: ") + c.reason)
        << "input '" << c.input << "'";
  }
}

}  // namespace
