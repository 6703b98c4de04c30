/*
 * Checks the table of packaged web assets: it is built in or assembled by a fixture, then looked
 * up by key, and a lookup decompresses the stored Brotli stream. The built table is compared with
 * the placeholder page on disk, while the fixture supplies sound and broken streams. A key that
 * does not match and a stream that does not decompress both come back as an absent value.
 */
#include "config/packaged_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "brotli_fixture.h"

namespace vorn::config {
namespace {

using testing::AssetFixture;
using testing::brotli;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so the comparison with the page fails, not the read.
std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PackagedAssets, BuiltTableHoldsThePlaceholderPage) {
  auto assets = buildPackagedAssets();
  // The placeholder and the shell's own pages with their script and style.
  EXPECT_EQ(assets.size(), 5u);
  for (const char* key :
       {"/shell/unreachable.html", "/shell/crashed.html", "/shell/page.js", "/shell/page.css"}) {
    EXPECT_TRUE(assets.get(key).has_value()) << key;
  }
  auto page = assets.get("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(*page, readFile(VORN_PLACEHOLDER_PAGE));
  // The size is pinned, so a change to the placeholder page needs a new number here.
  EXPECT_EQ(page->size(), 160u);
  EXPECT_NE(page->find("<p>Starting VORN\u2026</p>"), std::string::npos);
}

TEST(PackagedAssets, KeysMatchByteForByte) {
  auto assets = buildPackagedAssets();
  for (const char* key :
       {"/INDEX.html", "index.html", "/index.html/", "/index.htm", "//index.html"}) {
    EXPECT_FALSE(assets.get(key).has_value()) << key;
  }
  // The name has 11 characters; a length of 12 takes in the NUL, which must count as part of the
  // key.
  EXPECT_FALSE(assets.get(std::string_view("/index.html\0", 12)).has_value());
}

TEST(PackagedAssets, ContentThatDoesNotDecompressIsAbsent) {
  auto good = brotli("<p>hello</p>");
  auto truncated = good;
  truncated.resize(good.size() / 2);
  auto trailing = good;
  // The stream is complete before this byte, so leftover input alone makes the content absent.
  trailing.push_back(0x42);
  AssetFixture fixture;
  fixture.add("/good", "<p>hello</p>")
      .addRaw("/garbage", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x13})
      .addRaw("/truncated", truncated)
      .addRaw("/trailing", trailing)
      .addRaw("/empty", {});
  auto assets = fixture.assets();
  EXPECT_EQ(assets.get("/good"), "<p>hello</p>");
  for (const char* key : {"/garbage", "/truncated", "/trailing", "/empty"}) {
    EXPECT_FALSE(assets.get(key).has_value()) << key;
  }
}

TEST(PackagedAssets, DecompressesContentMuchLargerThanItsStream) {
  std::string big;
  // 100000 lines of 7 bytes make 700000 bytes from seven distinct lines, which compress to very
  // little.
  for (int i = 0; i < 100000; ++i) big += "line " + std::to_string(i % 7) + "\n";
  std::string empty;
  AssetFixture fixture;
  fixture.add("/z", big).add("/a", empty).add("/m", "\x00\x01\xFF binary");
  auto assets = fixture.assets();  // entries given out of order
  EXPECT_EQ(assets.get("/z"), big);
  // Empty text is present and empty, unlike the stream of no bytes under "/empty" above.
  EXPECT_EQ(assets.get("/a"), empty);
  EXPECT_EQ(assets.get("/m"), std::string("\x00\x01\xFF binary"));
}

}  // namespace
}  // namespace vorn::config
