/*
 * Checks how a user's folders are derived from environment variables, the account's home and the
 * text of user-dirs.dirs. The first tests pass in fixed text or a BaseDirSources made of stub
 * functions. The last two go through the real system sources, so they change this process's
 * environment, and one of them writes a folder under the temp directory. ScopedEnv puts the
 * variables back at scope exit, even when an ASSERT returns early.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/base_dirs.h"

namespace vorn::support {
namespace {

TEST(UserDirsFile, ParsesQuotedEntriesRelativeToHomeOrAbsolute) {
  // A quoted value is kept when it starts with "/" or with $HOME as a complete name; "$HOMEX/p"
  // and "~/Templates" are dropped, not expanded. The Music line also shows \" being unescaped and
  // the final slash removed.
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
  // Captures the map by value because the returned function objects outlive this call's
  // parameters.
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

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied before setenv can invalidate the pointer. emplace keeps the first
    // entry for a name, so setting a variable twice still restores the value from before the test.
    saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(BaseDirs, TheSystemFoldersReadThisProcessEnvironmentAndFiles) {
  // Must run before TMPDIR is changed below, since temp_directory_path() reads it. The process id
  // keeps parallel runs apart.
  const auto config =
      std::filesystem::temp_directory_path() / ("vorn-base-dirs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"/srv/music-probe\"\n";
  ScopedEnv env;
  env.set("HOME", "/home/probe");
  env.set("XDG_CONFIG_HOME", config.string());
  env.set("TMPDIR", "/var/tmp-probe/");

  const auto dirs = systemBaseDirs();
  EXPECT_EQ(dirs->home(), "/home/probe");
  EXPECT_EQ(dirs->configHome(), config.string());
  EXPECT_EQ(dirs->cacheHome(), "/home/probe/.cache");
  EXPECT_EQ(dirs->tempDir(), "/var/tmp-probe");
  EXPECT_EQ(dirs->userDir(UserDir::Music), "/srv/music-probe");
  // Videos is absent from the file, and no default under the home folder takes its place.
  EXPECT_EQ(dirs->userDir(UserDir::Videos), std::nullopt);
  std::filesystem::remove_all(config);
}

TEST(BaseDirs, WithoutHomeTheSystemSourcesAskTheUserDatabase) {
  ScopedEnv env;
  env.set("HOME", "");
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  XdgBaseDirs dirs(systemBaseDirSources());
  EXPECT_EQ(dirs.home(), std::string(entry->pw_dir));
}

}  // namespace
}  // namespace vorn::support
