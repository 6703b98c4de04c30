#pragma once
// Module "path": path arithmetic and the user's base directories.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/module.h"
#include "support/base_dirs.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

// The base directories by the numbers pages use.
enum class BaseDirectory : std::uint8_t {
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  Template,
};

inline constexpr std::string_view kUnknownPath = "unknown path";

struct PathModuleSetup {
  std::string identifier;   // names the App* folders
  std::string resourceDir;  // the program's installed data folder
  // Read per call, so a test (or a changed environment) is seen.
  std::function<std::unique_ptr<const support::BaseDirs>()> baseDirs;
  std::function<std::optional<std::string>()> currentDir;
};

// The folder for `directory`, or "unknown path".
std::expected<std::string, std::string> baseDirectoryPath(BaseDirectory directory,
                                                          const PathModuleSetup& setup,
                                                          const support::BaseDirs& dirs);

std::unique_ptr<Module> makePathModule(shell::Shell& shell, PathModuleSetup setup);

// The path separator and list delimiter the page's path helpers use.
inline constexpr std::string_view kPathSeparator = "/";
inline constexpr std::string_view kPathDelimiter = ":";

// The module's page script: the separator and delimiter for the page.
std::string pathPageScript();

}  // namespace vorn::bridge

namespace vorn::bridge::args {

// A number from 1 to 23.
template <>
struct Decoder<BaseDirectory> {
  static std::expected<BaseDirectory, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
