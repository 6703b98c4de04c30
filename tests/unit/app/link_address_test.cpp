#include "app/link_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::app {
namespace {

using Kind = LinkRefusal::Kind;

url::Url address(std::string_view text) {
  auto parsed = url::Url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return *parsed;
}

// Every address a link maps to is of the cloud origin and names no user.
void expectInsideOrigin(const std::string& mapped, const url::Url& cloud) {
  const url::Url opened = address(mapped);
  EXPECT_EQ(opened.origin(), cloud.origin()) << mapped;
  EXPECT_FALSE(opened.record().includesCredentials()) << mapped;
}

TEST(LinkAddress, LinksMapIntoTheCloudOrigin) {
  struct Case {
    std::string link;
    std::string opens;
  };
  const std::vector<Case> cases = {
      {"vorn://open/files/report.pdf", "https://cloud.example/files/report.pdf"},
      {"vorn://open/a/b?x=1&y=%20#sec-2", "https://cloud.example/a/b?x=1&y=%20#sec-2"},
      {"vorn://open/", "https://cloud.example/"},
      {"vorn://open", "https://cloud.example/"},
      {"vorn://open?tab=2", "https://cloud.example/?tab=2"},
      {"vorn://open#top", "https://cloud.example/#top"},
      {"VORN://Open/Docs", "https://cloud.example/Docs"},
      {"vorn://open/a b", "https://cloud.example/a%20b"},
      {"vorn://open/\xc3\xbc", "https://cloud.example/%C3%BC"},
      {"https://cloud.example/x?y#z", "https://cloud.example/x?y#z"},
      {"HTTPS://CLOUD.example:443/x", "https://cloud.example/x"},
      // Hostile paths: resolved or kept encoded, never outside the origin.
      {"vorn://open/../../etc/passwd", "https://cloud.example/etc/passwd"},
      {"vorn://open/%2e%2e/%2E%2e/x", "https://cloud.example/x"},
      {"vorn://open/a%2f..%2fb", "https://cloud.example/a%2f..%2fb"},
      {"vorn://open/..\\..\\x", "https://cloud.example/x"},
      {"vorn://open/\\evil.example/x", "https://cloud.example//evil.example/x"},
      {"vorn://open//evil.example/x", "https://cloud.example//evil.example/x"},
      {"vorn://open/\\\\evil.example", "https://cloud.example///evil.example"},
      {"vorn://open/@evil.example", "https://cloud.example/@evil.example"},
      {"vorn://open/:8443@evil.example/", "https://cloud.example/:8443@evil.example/"},
      {"vorn://open/?next=https://evil.example",
       "https://cloud.example/?next=https://evil.example"},
  };
  const url::Url cloud = address("https://cloud.example");
  for (const auto& c : cases) {
    auto mapped = mapLink(c.link, cloud);
    ASSERT_TRUE(mapped) << c.link << ": " << mapped.error().reason;
    EXPECT_EQ(*mapped, c.opens) << c.link;
    expectInsideOrigin(*mapped, cloud);
  }
}

TEST(LinkAddress, OnlyTheOriginOfTheCloudAddressCounts) {
  const url::Url cloud = address("http://127.0.0.1:8123/app/start");
  EXPECT_EQ(mapLink("vorn://open/x?y", cloud), "http://127.0.0.1:8123/x?y");
  EXPECT_EQ(mapLink("http://127.0.0.1:8123/y", cloud), "http://127.0.0.1:8123/y");
  for (std::string_view other : {"http://127.0.0.1:8124/y", "http://localhost:8123/y"}) {
    EXPECT_EQ(mapLink(other, cloud).error().kind, Kind::NotALink) << other;
  }
}

TEST(LinkAddress, HostileLinksAreRefusedWithTheirReason) {
  const std::string longPath(kMaxLinkBytes - std::string_view("vorn://open/").size(), 'a');
  struct Case {
    std::string link;
    Kind kind;
    std::string reason;
  };
  const std::string form = "a vorn: link has the form vorn://open/<path>[?<query>][#<fragment>]";
  const std::string elsewhere =
      "neither a vorn: link nor an address of the cloud origin https://cloud.example";
  const std::vector<Case> cases = {
      {"vorn://open/" + longPath + "b", Kind::Refused, "the link is longer than 8 KiB"},
      {"https://cloud.example/" + longPath, Kind::Refused, "the link is longer than 8 KiB"},
      {"vorn://open/x\n", Kind::Refused, "the link contains a control character"},
      {"vorn://open/a\tb", Kind::Refused, "the link contains a control character"},
      {std::string("vorn://open/\0", 13), Kind::Refused, "the link contains a control character"},
      {"vorn://open/\x7f", Kind::Refused, "the link contains a control character"},
      {"vorn://open/\xc2\x85", Kind::Refused, "the link contains a control character"},
      {"https://cloud.example/\r\n", Kind::Refused, "the link contains a control character"},
      {"vorn://open/\xff", Kind::Refused, "the link is not valid UTF-8"},
      {"vorn://other/x", Kind::Refused, form},
      {"vorn:open/x", Kind::Refused, form},
      {"vorn:/open/x", Kind::Refused, form},
      {"vorn:///open/x", Kind::Refused, form},
      {"vorn://opened/x", Kind::Refused, form},
      {"vorn://open.evil.example/x", Kind::Refused, form},
      {"vorn://open:8443/x", Kind::Refused, form},
      {"vorn://user@open/x", Kind::Refused, form},
      {"vorn://open\\x", Kind::Refused, form},
      {"vorn:", Kind::Refused, form},
      {"https://user:secret@cloud.example/x", Kind::Refused, "the link carries user information"},
      {"https://user@cloud.example/", Kind::Refused, "the link carries user information"},
      {"https://evil.example/x", Kind::NotALink, elsewhere},
      {"https://cloud.example:8443/x", Kind::NotALink, elsewhere},
      {"http://cloud.example/x", Kind::NotALink, elsewhere},
      {"https://cloud.example.evil.example/", Kind::NotALink, elsewhere},
      {"https://cloud.example@evil.example/", Kind::NotALink, elsewhere},
      {"https://evil.example\\@cloud.example/", Kind::NotALink, elsewhere},
      {"javascript:alert(1)", Kind::NotALink, elsewhere},
      {"file:///etc/passwd", Kind::NotALink, elsewhere},
      {"kovra://localhost/index.html", Kind::NotALink, elsewhere},
      {"cloud.example/x", Kind::NotALink, elsewhere},
      {"", Kind::NotALink, elsewhere},
  };
  const url::Url cloud = address("https://cloud.example");
  for (const auto& c : cases) {
    auto mapped = mapLink(c.link, cloud);
    ASSERT_FALSE(mapped) << c.link << " -> " << *mapped;
    EXPECT_EQ(mapped.error().kind, c.kind) << c.link;
    EXPECT_EQ(mapped.error().reason, c.reason) << c.link;
  }
  // The longest link that passes is exactly 8 KiB.
  EXPECT_TRUE(mapLink("vorn://open/" + longPath, cloud));
}

TEST(LinkAddress, ACloudAddressWithoutAnOriginOpensNoLink) {
  const url::Url cloud = address("data:text/html,x");
  EXPECT_EQ(mapLink("vorn://open/x", cloud).error().reason,
            "the cloud address data:text/html,x has no origin");
  EXPECT_EQ(mapLink("data:text/html,x", cloud).error().kind, Kind::NotALink);
}

TEST(LinkAddress, TheRefusalLineNamesTheReason) {
  EXPECT_EQ(linkRefusalLine("the link contains a control character"),
            "[VORN desktop] link refused: the link contains a control character\n");
}

}  // namespace
}  // namespace vorn::app
