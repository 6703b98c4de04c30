#include "config/app_config.h"

#include <gtest/gtest.h>

namespace vorn::config {
namespace {

TEST(AppConfig, CarriesTheConfiguredValues) {
  auto built = buildAppConfig();
  ASSERT_TRUE(built) << built.error();
  const AppConfig& c = *built;
  EXPECT_EQ(c.productName, "VORN");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_EQ(c.identifier, "app.vorn.desktop");
  EXPECT_EQ(c.packageInfo.name, "VORN");
  EXPECT_EQ(c.packageInfo.version.toString(), "0.1.0");
  EXPECT_EQ(c.packageInfo.authors, "VORN");
  EXPECT_EQ(c.packageInfo.description.size(), 55u);
  EXPECT_EQ(c.packageInfo.packageName, "vorn-desktop");
  EXPECT_TRUE(c.windows.empty());
  EXPECT_FALSE(c.security.contentSecurityPolicy);
  EXPECT_FALSE(c.security.freezePrototype);
  EXPECT_FALSE(c.security.customHeaders);
  EXPECT_FALSE(c.security.fileScheme.enabled);
  EXPECT_EQ(c.security.pattern, SecurityPattern::Brownfield);
  EXPECT_TRUE(c.exposeGlobalApi);
  EXPECT_FALSE(c.privateWindowApi);
  EXPECT_FALSE(c.trayIcon);
  EXPECT_FALSE(c.devServerUrl);
  EXPECT_FALSE(c.baseUrl());  // a folder frontend has no base URL
  EXPECT_EQ(c.icons.front(), "../icons/32x32.png");
  EXPECT_TRUE(c.pluginSettings.empty());
}

TEST(AppConfig, ExternalFrontendIsTheBaseUrl) {
  AppConfig c;
  c.frontendLocation = FrontendUrl{"https://example.test/app"};
  EXPECT_EQ(c.baseUrl(), "https://example.test/app");
}

// Pixels come from icons/32x32.png: a blue rounded tile with a white "V"
// and transparent corners. Sampling the three regions catches a wrong
// channel order, a wrong row order or undecoded data.
TEST(AppConfig, DefaultIconIsTheDecoded32PixelPng) {
  auto c = buildAppConfig();
  ASSERT_TRUE(c);
  const IconPixels& icon = c->defaultWindowIcon;
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  auto pixel = [&](int x, int y) { return &icon.rgba[static_cast<std::size_t>(y * 32 + x) * 4]; };

  EXPECT_EQ(pixel(0, 0)[3], 0) << "corner outside the rounded tile";
  const auto* tile = pixel(4, 16);  // inside the tile, left of the V
  EXPECT_GE(tile[3], 250);
  EXPECT_GT(tile[2], tile[0] + 80) << "tile is blue";
  const auto* glyph = pixel(16, 20);  // the stem of the V
  EXPECT_GE(glyph[3], 250);
  EXPECT_GT(glyph[0], 230);
  EXPECT_GT(glyph[1], 230);
  EXPECT_GT(glyph[2], 230);
  // The top of the gradient is lighter than its bottom: rows run top down.
  EXPECT_GT(pixel(4, 4)[0], pixel(4, 27)[0]);
}

TEST(AppConfig, BadVersionFailsWithTheParserReason) {
  auto c = buildAppConfig("0.1");
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error(),
            "required result was an error: invalid version \"0.1\": expected three "
            "dot-separated version numbers");
}

}  // namespace
}  // namespace vorn::config
