#pragma once
// The user's base and user directories. Absent when the system does not say
// (no home, no runtime folder, no entry for a user folder). Each system gives
// its own through systemBaseDirs(); XdgBaseDirs holds the XDG conventions,
// read from the environment and ~/.config/user-dirs.dirs.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::support {

enum class UserDir {
  Desktop,
  Download,
  Templates,
  PublicShare,
  Documents,
  Music,
  Pictures,
  Videos
};

class BaseDirs {
 public:
  virtual ~BaseDirs() = default;
  virtual std::optional<std::string> home() const = 0;
  virtual std::optional<std::string> cacheHome() const = 0;
  virtual std::optional<std::string> configHome() const = 0;
  virtual std::optional<std::string> dataHome() const = 0;
  virtual std::optional<std::string> stateHome() const = 0;
  virtual std::optional<std::string> runtimeDir() const = 0;
  virtual std::optional<std::string> fontsDir() const = 0;
  virtual std::string tempDir() const = 0;
  virtual std::optional<std::string> userDir(UserDir dir) const = 0;
};

// The running process's folders by the rules of the system this build is
// for; read anew on each call. Defined in base_dirs_<os>.cpp.
std::unique_ptr<const BaseDirs> systemBaseDirs();

struct BaseDirSources {
  std::function<std::optional<std::string>(std::string_view name)> env;
  std::function<std::optional<std::string>(const std::string& path)> readFile;
  // The account's home folder from the user database, used without $HOME.
  std::function<std::optional<std::string>()> accountHome;
};

// The running process: getenv, the file system and the user database.
// Defined in base_dirs_<os>.cpp.
BaseDirSources systemBaseDirSources();

// Entries of a user-dirs.dirs text by their key (e.g. "XDG_MUSIC_DIR"), with
// "$HOME" expanded. Lines that are not KEY="value" with a value relative to
// $HOME or absolute are skipped, as the format asks.
std::map<std::string, std::string> parseUserDirs(std::string_view text, std::string_view home);

class XdgBaseDirs final : public BaseDirs {
 public:
  explicit XdgBaseDirs(BaseDirSources sources);

  std::optional<std::string> home() const override { return home_; }
  std::optional<std::string> cacheHome() const override;   // $XDG_CACHE_HOME or ~/.cache
  std::optional<std::string> configHome() const override;  // $XDG_CONFIG_HOME or ~/.config
  std::optional<std::string> dataHome() const override;    // $XDG_DATA_HOME or ~/.local/share
  std::optional<std::string> stateHome() const override;   // $XDG_STATE_HOME or ~/.local/state
  std::optional<std::string> runtimeDir() const override;  // $XDG_RUNTIME_DIR only
  std::optional<std::string> fontsDir() const override;    // <data home>/fonts
  std::string tempDir() const override;                    // $TMPDIR or /tmp
  // From user-dirs.dirs; the desktop defaults to ~/Desktop.
  std::optional<std::string> userDir(UserDir dir) const override;

 private:
  // An XDG variable counts only when it holds an absolute path.
  std::optional<std::string> xdgVariable(std::string_view name) const;
  std::optional<std::string> xdgOrHome(std::string_view name, std::string_view fallback) const;

  BaseDirSources sources_;
  std::optional<std::string> home_;
};

}  // namespace vorn::support
