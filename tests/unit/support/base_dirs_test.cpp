#include <gtest/gtest.h>

#include <map>

#include "support/base_dirs.h"

namespace vorn::support {
namespace {

TEST(UserDirsFile, ParsesQuotedEntriesRelativeToHomeOrAbsolute) {
  auto entries = parseUserDirs(
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "  XDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\"/\"  \n"
      "XDG_DOWNLOAD_DIR=\"/mnt/downloads\"\n"
      "XDG_VIDEOS_DIR=\"$HOME\"\n"
      "XDG_PICTURES_DIR=relative/unquoted\n"
      "XDG_TEMPLATES_DIR=\"~/Templates\"\n"
      "XDG_PUBLICSHARE_DIR=\"$HOMEX/p\"\n"
      "garbage line\n",
      "/home/u");
  EXPECT_EQ(entries, (std::map<std::string, std::string>{
                         {"XDG_DESKTOP_DIR", "/home/u/Desktop"},
                         {"XDG_MUSIC_DIR", "/home/u/My \"Music\""},
                         {"XDG_DOWNLOAD_DIR", "/mnt/downloads"},
                         {"XDG_VIDEOS_DIR", "/home/u"},
                     }));
}

BaseDirSources sources(std::map<std::string, std::string> env, std::optional<std::string> account) {
  BaseDirSources out;
  out.env = [env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    return it == env.end() ? std::nullopt : std::optional(it->second);
  };
  out.readFile = [](const std::string&) { return std::optional<std::string>(); };
  out.accountHome = [account] { return account; };
  return out;
}

TEST(BaseDirs, HomeFallsBackToTheAccountAndIsOtherwiseUnknown) {
  XdgBaseDirs fromAccount(sources({{"HOME", ""}}, "/home/acct"));
  EXPECT_EQ(fromAccount.home(), "/home/acct");
  EXPECT_EQ(fromAccount.dataHome(), "/home/acct/.local/share");

  XdgBaseDirs none(sources({}, std::nullopt));
  EXPECT_EQ(none.home(), std::nullopt);
  EXPECT_EQ(none.configHome(), std::nullopt);
  EXPECT_EQ(none.userDir(UserDir::Desktop), std::nullopt);
  EXPECT_EQ(none.tempDir(), "/tmp");
  // An absolute XDG variable needs no home.
  XdgBaseDirs xdgOnly(sources({{"XDG_DATA_HOME", "/d/"}}, std::nullopt));
  EXPECT_EQ(xdgOnly.fontsDir(), "/d/fonts");
}

TEST(BaseDirs, TheSystemSourcesReadThisProcess) {
  XdgBaseDirs dirs(systemBaseDirSources());
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(dirs.home(), std::string(home));
  }
  EXPECT_TRUE(dirs.home().has_value());
  EXPECT_FALSE(dirs.tempDir().empty());
}

}  // namespace
}  // namespace vorn::support
