#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "config/capability_set.h"
#include "support/url/pattern_init.h"
#include "support/url/url_pattern.h"

namespace {

using vorn::url::ConstructorStringOptions;
using vorn::url::Url;
using vorn::url::UrlPattern;
using vorn::url::UrlPatternInit;
using vorn::url::UrlPatternOptions;

UrlPattern compiled(std::string_view text, std::optional<std::string_view> base = std::nullopt,
                    UrlPatternOptions options = {}) {
  auto pattern = UrlPattern::compile(text, base, options);
  EXPECT_TRUE(pattern) << text << ": " << (pattern ? "" : pattern.error().message);
  return pattern ? *pattern : *UrlPattern::compile("*://*");
}

UrlPattern compiledInit(const UrlPatternInit& init, UrlPatternOptions options = {}) {
  auto pattern = UrlPattern::compile(init, options);
  EXPECT_TRUE(pattern) << (pattern ? "" : pattern.error().message);
  return pattern ? *pattern : *UrlPattern::compile("*://*");
}

// A remote origin pattern as the access rules compile it.
UrlPattern originPattern(std::string_view text) {
  auto pattern = vorn::config::compileOriginPattern(text);
  EXPECT_TRUE(pattern) << text << ": " << (pattern ? "" : pattern.error());
  return pattern ? *pattern->compiled : compiled("*://*");
}

TEST(UrlPattern, RemoteOriginRulesAcceptAndRefuse) {
  const UrlPattern cloud = originPattern("https://cloud.vorn.app/**");
  const UrlPattern loopback = originPattern("http://127.0.0.1:*/**");
  const UrlPattern localhost = originPattern("http://localhost:*/**");
  const struct {
    const UrlPattern* pattern;
    const char* url;
    bool accepted;
  } cases[] = {
      {&cloud, "https://cloud.vorn.app", true},
      {&cloud, "https://cloud.vorn.app/", true},
      {&cloud, "https://cloud.vorn.app/a/b?c=d#e", true},
      {&cloud, "https://CLOUD.Vorn.APP/x", true},       // the URL parser lower-cases the host
      {&cloud, "https://cloud.vorn.app:8443/x", true},  // no port in the text: any port
      {&cloud, "https://cloud.vorn.app:443/x", true},
      {&cloud, "https://user:pw@cloud.vorn.app/", true},
      {&cloud, "http://cloud.vorn.app/", false},
      {&cloud, "wss://cloud.vorn.app/", false},
      {&cloud, "https://other.vorn.app/", false},
      {&cloud, "https://cloud.vorn.app.evil.example/", false},
      {&cloud, "https://evilcloud.vorn.app/", false},
      {&localhost, "http://localhost:5173/", true},
      {&localhost, "http://localhost/", true},
      {&localhost, "http://LOCALHOST:1/app?x#y", true},
      {&localhost, "https://localhost:5173/", false},
      {&localhost, "http://localhost.example:5173/", false},
      {&localhost, "http://127.0.0.1:5173/", false},
      {&loopback, "http://127.0.0.1:8080/x", true},
      {&loopback, "http://127.0.0.1/", true},
      {&loopback, "http://0x7f.0.0.1/", true},  // parsed to 127.0.0.1 first
      {&loopback, "http://127.0.0.2/", false},
      {&loopback, "https://127.0.0.1/", false},
      {&loopback, "kovra://localhost/index.html", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.pattern->test(c.url), c.accepted) << c.url;
    const auto url = Url::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(c.pattern->test(*url), c.accepted) << c.url << " as a parsed URL";
  }
}

std::string describe(const UrlPatternInit& init) {
  return "protocol=" + init.protocol.value_or("-") + " hostname=" + init.hostname.value_or("-") +
         " port=" + init.port.value_or("-") + " pathname=" + init.pathname.value_or("-") +
         " search=" + init.search.value_or("-") + " hash=" + init.hash.value_or("-");
}

TEST(UrlPattern, ConstructorStringSetsOnlyTheComponentsItReaches) {
  const auto none = std::nullopt;
  const struct {
    const char* text;
    UrlPatternInit expected;
  } cases[] = {
      {"https://example.com:8080/foo?bar#baz",
       {"https", none, none, "example.com", "8080", "/foo", "bar", "baz", none}},
      // A hostname without a port: the empty port, the default one only.
      {"https://cloud.vorn.app/**",
       {"https", none, none, "cloud.vorn.app", "", "/**", none, none, none}},
      {"http://localhost:*/**", {"http", none, none, "localhost", "*", "/**", none, none, none}},
      {"https://example.com", {"https", none, none, "example.com", "", none, none, none, none}},
      // ":pass" would read as a group name; a lone ':' separates the password.
      {"https://user:*@example.com/",
       {"https", "user", "*", "example.com", "", "/", none, none, none}},
      {"https://example.com?q", {"https", none, none, "example.com", "", "/", "q", none, none}},
      {"https://example.com#h", {"https", none, none, "example.com", "", "/", "", "h", none}},
      {"https://[::1]:8080/", {"https", none, none, "[::1]", "8080", "/", none, none, none}},
      {"data\\:text/plain,:x", {"data", none, none, "", "", "text/plain,:x", none, none, none}},
      // A name followed by '?' is a modifier, not the start of the search.
      {"https://example.com/:id?",
       {"https", none, none, "example.com", "", "/:id?", none, none, none}},
      // An escaped '?' still ends the pathname; only a modifier '?' does not.
      {"https://example.com/a\\?b",
       {"https", none, none, "example.com", "", "/a", "b", none, none}},
      {"https://example.com/*?b",
       {"https", none, none, "example.com", "", "/*?b", none, none, none}},
      {"{https://}?example.com",
       {none, none, none, none, none, "{https://}?example.com", none, none, none}},
      {"/relative/:x", {none, none, none, none, none, "/relative/:x", none, none, none}},
      {"#only", {none, none, none, none, none, none, none, "only", none}},
  };
  for (const auto& c : cases) {
    const auto init = UrlPattern::parseConstructorString(c.text);
    ASSERT_TRUE(init) << c.text;
    EXPECT_EQ(*init, c.expected) << c.text << " gave " << describe(*init);
  }

  // Without the port completion a port is set only where the text writes one.
  const ConstructorStringOptions portAsWritten{.emptyPortAfterHostname = false};
  const struct {
    const char* text;
    std::optional<std::string> port;
  } ports[] = {
      {"https://example.com/x", none},
      {"https://example.com:/x", ""},
      {"https://example.com:8080", "8080"},
      {"https://[::1]/", none},
  };
  for (const auto& c : ports) {
    const auto init = UrlPattern::parseConstructorString(c.text, none, portAsWritten);
    ASSERT_TRUE(init) << c.text;
    EXPECT_EQ(init->port, c.port) << c.text << " gave " << describe(*init);
  }
}

TEST(UrlPattern, ComponentGettersNormalise) {
  const UrlPattern p = compiled("https://EXAMPLE.com:443/a/./b/../c/:id(\\d+)/{x}?/*/z?q=1#top");
  EXPECT_EQ(p.protocol(), "https");
  EXPECT_EQ(p.username(), "*");
  EXPECT_EQ(p.password(), "*");
  EXPECT_EQ(p.hostname(), "example.com");
  EXPECT_EQ(p.port(), "");  // the default port is dropped
  EXPECT_EQ(p.pathname(), "/a/c/:id(\\d+)/{x}?/*/z");
  EXPECT_EQ(p.search(), "q=1");
  EXPECT_EQ(p.hash(), "top");
  EXPECT_TRUE(p.hasRegExpGroups());

  const struct {
    const char* pathname;
    const char* normalised;
  } cases[] = {
      {"/foo/(.*)", "/foo/*"},
      {"/foo/:bar*", "/foo/:bar*"},
      {"/foo/{bar}", "/foo/bar"},
      {"/foo/{:bar}?", "/foo/{:bar}?"},
      {"/foo/([^\\/]+?)", "/foo/([^\\/]+?)"},  // the segment wildcard
      {"/foo/([^/]+?)", "/foo/([^/]+?)"},      // any other expression
      {"/a/./b/../:id", "/a//:id"},            // fixed text is normalised piece by piece
      {"/:a:b", "/:a:b"},
      {"/:name\\x", "{/:name}x"},
      {"/caf\xC3\xA9 x", "/caf%C3%A9%20x"},
      {"/*/:rest+", "/*/:rest+"},
      {"{/a}*", "{/a}*"},
  };
  for (const auto& c : cases) {
    UrlPatternInit init;
    init.pathname = c.pathname;
    EXPECT_EQ(compiledInit(init).pathname(), c.normalised) << c.pathname;
  }
}

struct ExecCase {
  const char* pattern;
  const char* url;
  const char* group;     // nullptr: no group checked
  const char* expected;  // nullptr: the group has no value
};

TEST(UrlPattern, ModifiersAndGroups) {
  const ExecCase matches[] = {
      {"https://h/books/:id", "https://h/books/123", "id", "123"},
      {"https://h/foo/*", "https://h/foo/bar/baz", "0", "bar/baz"},
      {"https://h/foo/:bar?", "https://h/foo", "bar", nullptr},
      {"https://h/foo/:bar?", "https://h/foo/x", "bar", "x"},
      {"https://h/foo/:bar+", "https://h/foo/a/b", "bar", "a/b"},
      {"https://h/foo/:bar*", "https://h/foo", "bar", nullptr},
      {"https://h/foo/:bar*", "https://h/foo/a/b/c", "bar", "a/b/c"},
      {"https://h/(\\d+)", "https://h/42", "0", "42"},
      {"https://h/:n(\\d+)-:m(\\d+)", "https://h/1-2", "m", "2"},
      {"https://h/y{/a/:x}?/z", "https://h/y/z", "x", nullptr},
      {"https://h/y{/a/:x}?/z", "https://h/y/a/q/z", "x", "q"},
      {"https://:sub.example.com/", "https://www.example.com/", "sub", "www"},
      {"https://{*.}?example.com/", "https://example.com/", nullptr, nullptr},
      {"https://*.example.com/", "https://a.b.example.com/", "0", "a.b"},
      {"https://h/(a|b)", "https://h/b", "0", "b"},
      {"https://h/\\(lit\\)", "https://h/(lit)", nullptr, nullptr},
      {"https://h/caf\xC3\xA9", "https://h/caf%C3%A9", nullptr, nullptr},
      {"https://h/*\\?*#*", "https://h/p?q=1#f", "0", "p"},
      {"https://h:(80|8080)/", "https://h:8080/", "0", "8080"},
      {"https://h/(\\u0061)", "https://h/a", "0", "a"},
      {"data\\:*", "data:text/plain,x", "0", "text/plain,x"},
      {"https://[\\:\\:1]/", "https://[::1]/", nullptr, nullptr},
      {"https://[\\:\\:AB]/", "https://[::ab]/", nullptr, nullptr},  // lower-cased
      {"file:///C\\:/*", "file:///C:/x/y", "0", "x/y"},
  };
  for (const auto& c : matches) {
    const auto result = compiled(c.pattern).exec(c.url);
    ASSERT_TRUE(result) << c.pattern << " on " << c.url;
    if (c.group == nullptr) continue;
    std::optional<std::string> value;
    bool found = false;
    // The first component, in this order, that has the group.
    for (const auto* component :
         {&result->pathname, &result->hostname, &result->port, &result->protocol}) {
      for (const auto& [name, v] : component->groups) {
        if (!found && name == c.group) {
          value = v;
          found = true;
        }
      }
    }
    EXPECT_TRUE(found) << c.pattern << " has no group " << c.group;
    EXPECT_EQ(value, c.expected ? std::optional<std::string>(c.expected) : std::nullopt)
        << c.pattern << " on " << c.url;
  }
  const ExecCase misses[] = {
      {"https://h/foo/:bar", "https://h/foo/a/b", nullptr, nullptr},
      {"https://h/foo/:bar+", "https://h/foo", nullptr, nullptr},
      {"https://h/(\\d+)", "https://h/abc", nullptr, nullptr},
      {"https://:sub.example.com/", "https://a.b.example.com/", nullptr, nullptr},
      {"https://h/FOO", "https://h/foo", nullptr, nullptr},
      {"https://h/a", "https://h/a/", nullptr, nullptr},
      {"https://h/*?q", "https://h/p?r", nullptr, nullptr},
      {"https://h/*#f", "https://h/p", nullptr, nullptr},
      {"https://h:8080/", "https://h/", nullptr, nullptr},
      {"https://h/", "https://h:8080/", nullptr, nullptr},  // no port named: the default only
      {"https://h/", "not a url", nullptr, nullptr},
  };
  for (const auto& c : misses) {
    EXPECT_FALSE(compiled(c.pattern).test(c.url)) << c.pattern << " on " << c.url;
  }
}

TEST(UrlPattern, IgnoreCaseCoversPathSearchAndHash) {
  const UrlPattern p = compiled("https://h/FOO/:x/end?Q=1#Top", std::nullopt, {.ignoreCase = true});
  EXPECT_TRUE(p.test("https://h/foo/bar/END?q=1#top"));
  EXPECT_TRUE(p.test("https://H/Foo/bar/end?Q=1#TOP"));
  EXPECT_FALSE(compiled("https://h/FOO").test("https://h/foo"));
}

TEST(UrlPattern, BaseUrlsFillTheMissingComponents) {
  const UrlPattern p = compiled("/api/:v/*", "https://example.com:8443/ignored?x#y");
  EXPECT_EQ(p.protocol(), "https");
  EXPECT_EQ(p.hostname(), "example.com");
  EXPECT_EQ(p.port(), "8443");
  EXPECT_EQ(p.pathname(), "/api/:v/*");
  EXPECT_EQ(p.search(), "*");
  EXPECT_EQ(p.hash(), "*");
  EXPECT_TRUE(p.test("https://example.com:8443/api/1/x?any#thing"));
  EXPECT_FALSE(p.test("https://example.com/api/1/x"));

  // Relative pathnames resolve against the base path's directory.
  UrlPatternInit init;
  init.pathname = "b/:x";
  init.baseURL = "https://h/a/c";
  EXPECT_EQ(compiledInit(init).pathname(), "/a/b/:x");

  // Inputs may be relative to a base as well.
  const UrlPattern any = compiled("https://h/a/*");
  EXPECT_TRUE(any.test("c/d", "https://h/a/b"));
  EXPECT_FALSE(any.test("/c", "https://h/a/b"));
  EXPECT_FALSE(any.test("c", "not a base"));
  const auto result = any.exec("c", "https://h/a/b");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->inputs.size(), 2u);
}

TEST(UrlPattern, InitInputsAreCanonicalisedBeforeMatching) {
  const UrlPattern p = compiled("https://example.com/caf%C3%A9/*");
  UrlPatternInit input;
  input.protocol = "HTTPS:";
  input.hostname = "EXAMPLE.com";
  input.pathname = "/caf\xC3\xA9/x";
  EXPECT_TRUE(p.test(input));
  const auto result = p.exec(input);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->hostname.input, "example.com");
  EXPECT_EQ(result->pathname.group("0"), "x");

  UrlPatternInit bad;
  bad.port = "not a port";
  EXPECT_FALSE(p.test(bad));
}

// A relative path whose ".." climbs above its first segment, as the fuzzer
// found it: it compiled to an out-of-range read before.
TEST(UrlPattern, RelativePathClimbingAboveItsStartCompiles) {
  const std::string found("https://0Shttps://0SSSSSS2\0SSSSSSSSSSSS2\0SSSSSSSSSSSSSSSSSS*x/..*x",
                          66);
  (void)UrlPattern::compile(found);
  struct Case {
    std::string_view path;
    std::string_view canonical;
  };
  for (const auto& [path, canonical] :
       {Case{"x/..", ""}, Case{"x/../y", "y"}, Case{"x/y/..", "x/"}}) {
    const auto result = vorn::url::pattern::canonicalizePathname(path);
    ASSERT_TRUE(result) << path;
    EXPECT_EQ(*result, canonical) << path;
  }
}

TEST(UrlPattern, ErrorsAreReported) {
  const char* invalid[] = {
      "https://h/:a/:a",          // duplicate name
      "https://h/(",              // unclosed group
      "https://h/{abc",           // unclosed brace
      "https://h/(a(b))",         // a nested group must not capture
      "https://h/((?<n>x))",      // nor a named one inside
      "https://h/([)",            // not a regular expression
      "https://h/(?x)",           // a group may not start with '?'
      "https://h/()",             // empty group
      "https://h/:",              // a name is missing
      "https://h/\\",             // a lone escape
      "https://h/(caf\xC3\xA9)",  // non-ASCII regexp
      "ht tp://h/",               // not a protocol
      "https://h:99999/",         // port out of range
      "https://h:-1/",            // not a port
      "https://a%25b/",           // forbidden in a domain
      "https://[::g]/",           // not an IPv6 host
      "/relative",                // no base, no protocol
  };
  for (const char* text : invalid) {
    const auto pattern = UrlPattern::compile(text);
    if (pattern) {
      ADD_FAILURE() << text << " compiled to " << pattern->protocol() << " " << pattern->hostname()
                    << " " << pattern->port() << " " << pattern->pathname();
    } else {
      EXPECT_FALSE(pattern.error().message.empty()) << text;
    }
  }
  EXPECT_FALSE(UrlPattern::compile("/x", "not a url"));
}

// Entries of the current URL Pattern tests, whose table is not kept here
// (tests/data/url/README.md): a group that takes no part is unset, even
// where the regexp engine could give it an empty turn, and regexp groups are
// read with the "v" flag.
TEST(UrlPattern, EntriesOfTheCurrentStandard) {
  UrlPatternInit init;
  init.pathname = "*{}**?";
  const UrlPattern p = compiledInit(init);
  EXPECT_EQ(p.pathname(), "*(.*)?");
  UrlPatternInit input;
  input.pathname = "foobar";
  const auto result = p.exec(input);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->pathname.input, "foobar");
  ASSERT_EQ(result->pathname.groups.size(), 2u);
  EXPECT_EQ(result->pathname.groups[0],
            (std::pair<std::string, std::optional<std::string>>("0", "foobar")));
  EXPECT_EQ(result->pathname.groups[1],
            (std::pair<std::string, std::optional<std::string>>("1", std::nullopt)));

  const struct {
    const char* pathname;
    const char* input;
    const char* group;  // group "0", or nullptr for no match
  } classSets[] = {
      {"/([[a-z]--a])", "/a", nullptr},
      {"/([[a-z]--a])", "/z", "z"},
      {"/([\\d&&[0-1]])", "/0", "0"},
      {"/([\\d&&[0-1]])", "/3", nullptr},
  };
  for (const auto& c : classSets) {
    UrlPatternInit pattern;
    pattern.pathname = c.pathname;
    UrlPatternInit path;
    path.pathname = c.input;
    const auto matched = compiledInit(pattern).exec(path);
    ASSERT_EQ(matched.has_value(), c.group != nullptr) << c.pathname << " on " << c.input;
    if (matched) EXPECT_EQ(matched->pathname.group("0"), c.group) << c.pathname;
  }
}

// An optional group is unset when it takes no part, and only then; what it
// could match empty does not count as taking part.
TEST(UrlPattern, OptionalGroupsThatTakeNoPartAreUnset) {
  const struct {
    const char* pattern;
    const char* url;
    const char* group;
    const char* expected;  // nullptr: unset
  } cases[] = {
      {"https://h/a(.*)?", "https://h/a", "0", nullptr},
      {"https://h/a(.*)?", "https://h/ab", "0", "b"},
      {"https://h/a:x(b*)?", "https://h/a", "x", nullptr},
      {"https://h/a:x(b*)?", "https://h/abb", "x", "bb"},
      // A lazy group backs off its empty turn to take what it can.
      {"https://h/x(a*?)?:rest(a*)", "https://h/xa", "0", "a"},
      {"https://h/x(a*?)?:rest(a*)", "https://h/xa", "rest", ""},
      // Groups that are not optional keep their empty match.
      {"https://h/a(.*)", "https://h/a", "0", ""},
      {"https://h/a(b*)*", "https://h/a", "0", ""},
  };
  for (const auto& c : cases) {
    const auto result = compiled(c.pattern).exec(c.url);
    ASSERT_TRUE(result) << c.pattern << " on " << c.url;
    bool found = false;
    for (const auto& [name, value] : result->pathname.groups) {
      if (name != c.group) continue;
      found = true;
      EXPECT_EQ(value, c.expected ? std::optional<std::string>(c.expected) : std::nullopt)
          << c.pattern << " on " << c.url << ", group " << c.group;
    }
    EXPECT_TRUE(found) << c.pattern << " has no group " << c.group;
  }
}

TEST(UrlPattern, ClassSetsOfTheVFlag) {
  const struct {
    const char* regexp;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {"[[a-z]--a]", "bqz", "aA0-"},
      {"[[a-z]--[aeiou]--x]", "bz", "aeiox"},
      {"[\\d&&[0-1]]", "01", "29a"},
      {"[[a-f]&&[d-z]&&[^e]]", "df", "aegz"},
      {"[\\w--\\d]", "a_Z", "05-"},
      {"[[ab]c]", "abc", "d["},           // a nested class in a union
      {"[^[ab]c]", "dz-", "abc"},         // negated
      {"[^\\d--[0-4]]", "01234a", "59"},  // negated difference
      {"[[[a-c]--b]x]", "acx", "bd"},     // nested twice
      {"[\\[\\-\\-x]", "[-x", "y"},       // escaped brackets and operators
      {"[:a:]", ":a", "b"},               // a class, not a POSIX name
  };
  for (const auto& c : cases) {
    const UrlPattern p = compiled(std::string("https://h/(") + c.regexp + ")");
    for (const char* ch = c.accepted; *ch != '\0'; ++ch) {
      EXPECT_TRUE(p.test(std::string("https://h/") + *ch)) << c.regexp << " on " << *ch;
    }
    for (const char* ch = c.refused; *ch != '\0'; ++ch) {
      EXPECT_FALSE(p.test(std::string("https://h/") + *ch)) << c.regexp << " on " << *ch;
    }
  }
  EXPECT_TRUE(compiled("https://h/([a&][b-])").test("https://h/&-"));  // single: characters
  EXPECT_TRUE(compiled("https://h/(a--b)").test("https://h/a--b"));    // no class, no operator

  for (const char* text : {
           "https://h/([a-z&&q])",     // a range is no operand
           "https://h/([[a]--b&&c])",  // operators mixed
           "https://h/([ab--c])",      // a union before an operator
           "https://h/([[a]--])",      // an operand is missing
           "https://h/([\\q{ab}c])",   // a string in a class
           "https://h/([[a])",         // unclosed
           "https://h/(a(?C1)b)",      // not an ECMAScript group
       }) {
    const auto pattern = UrlPattern::compile(text);
    ASSERT_FALSE(pattern) << text << " compiled to " << pattern->pathname();
    EXPECT_THAT(pattern.error().message, ::testing::HasSubstr("invalid regular expression: "))
        << text;
  }
  const std::string deep =
      "https://h/(" + std::string(200, '[') + "a" + std::string(200, ']') + ")";
  EXPECT_FALSE(UrlPattern::compile(deep));
}

TEST(UrlPattern, HostileRegexpGroupsFailFast) {
  const UrlPattern p = compiled("https://h/((?:a+)+b)");
  const std::string url = "https://h/" + std::string(40, 'a') + "cb";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(p.test(url));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Long inputs still match normally.
  EXPECT_TRUE(compiled("https://h/*").test("https://h/" + std::string(100000, 'x')));
}

TEST(UrlPattern, CopiesShareOneCompiledFormAcrossThreads) {
  const UrlPattern original = originPattern("http://localhost:*/**");
  std::vector<std::thread> threads;
  std::vector<int> hits(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([copy = original, &hits, t] {
      for (int i = 0; i < 500; ++i) {
        hits[t] += copy.test("http://localhost:" + std::to_string(1000 + i) + "/x") ? 1 : 0;
        hits[t] += copy.test("https://localhost/") ? 1 : 0;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const int h : hits) EXPECT_EQ(h, 500);
}

}  // namespace
