/*
 * Answers the page's path commands and supplies its separator constants. makePathModule()
 * completes the setup and shares it, read-only, with the command handlers. Those that need the
 * user's folders or the current folder ask the setup on each call, and the others work from their
 * arguments alone. Failures travel as text in std::expected until toReply() or the handler turns
 * them into the command's reply.
 */
#include "bridge/modules/path.h"

#include <unistd.h>

#include <cerrno>

#include <vector>

#include "bridge/dispatch/command_module.h"
#include "bridge/modules/path_lexical.h"
#include "bridge/page/script_value.h"
#include "page_scripts.h"

namespace vorn::bridge {

namespace {

using support::UserDir;

// Turns an absent folder into the "unknown path" error, so callers need not tell the reasons
// apart.
std::expected<std::string, std::string> known(std::optional<std::string> path) {
  if (!path) return std::unexpected(std::string(kUnknownPath));
  return std::move(*path);
}

// Appends only when the base is known; an absent base must not leave a path made of the child
// alone.
std::expected<std::string, std::string> under(std::optional<std::string> base,
                                              std::string_view child) {
  if (!base) return std::unexpected(std::string(kUnknownPath));
  return paths::push(*base, child);
}

Reply toReply(std::expected<std::string, std::string> text) {
  if (!text) return std::unexpected(std::move(text.error()));
  return Json(std::move(*text));
}

// Each declare() lists its argument forms in the order of the handler's parameters after the call,
// so the two must change together. Handlers that use the setup hold a shared pointer to it, which
// keeps it alive as long as they are.
std::vector<CommandSpec> pathCommands(std::shared_ptr<const PathModuleSetup> setup) {
  using args::optional;
  using args::required;
  std::vector<CommandSpec> commands;

  commands.push_back(declare(
      "resolve_directory", Runs::OnCaller,
      [setup](const CommandCall&, BaseDirectory directory,
              std::optional<std::string> path) -> Reply {
        // baseDirs must be set and return a non-null object, since nothing here fills it in. The
        // temporary it returns lives to the end of this statement, which is enough because the
        // folder comes back as its own string.
        auto base = baseDirectoryPath(directory, *setup, *setup->baseDirs());
        // One exit for two cases: an unknown folder replies with its error, and a missing path
        // replies with the bare folder.
        if (!base || !path) return toReply(std::move(base));
        // Only paths below the resource folder are rewritten before being appended; other folders
        // take the page's path as given.
        if (directory == BaseDirectory::Resource) {
          return Json(paths::push(*base, paths::rewriteResourcePath(*path)));
        }
        return Json(paths::push(*base, *path));
      },
      required<BaseDirectory>("directory"), optional<std::string>("path")));

  commands.push_back(declare(
      "resolve", Runs::OnCaller,
      [setup](const CommandCall&, std::vector<std::string> parts) -> Reply {
        // Read before resolving, so the command fails without a current folder even if the parts
        // hold an absolute path.
        auto cwd = setup->currentDir();
        if (!cwd) return std::unexpected(std::string("the current folder cannot be read"));
        return Json(paths::resolve(*cwd, parts));
      },
      required<std::vector<std::string>>("paths")));

  commands.push_back(declare(
      "normalize", Runs::OnCaller,
      [](const CommandCall&, std::string path) -> Reply { return Json(paths::normalize(path)); },
      required<std::string>("path")));

  commands.push_back(declare(
      "join", Runs::OnCaller,
      [](const CommandCall&, std::vector<std::string> parts) -> Reply {
        return Json(paths::join(parts));
      },
      required<std::vector<std::string>>("paths")));

  commands.push_back(declare(
      "dirname", Runs::OnCaller,
      [](const CommandCall&, std::string path) -> Reply { return toReply(paths::dirname(path)); },
      required<std::string>("path")));

  commands.push_back(declare(
      "extname", Runs::OnCaller,
      [](const CommandCall&, std::string path) -> Reply { return toReply(paths::extname(path)); },
      required<std::string>("path")));

  commands.push_back(declare(
      "basename", Runs::OnCaller,
      [](const CommandCall&, std::string path, std::optional<std::string> ext) -> Reply {
        // An absent `ext` is passed on as an empty optional, and a failure becomes the command's
        // error.
        return toReply(paths::basename(path, ext));
      },
      required<std::string>("path"), optional<std::string>("ext")));

  commands.push_back(declare(
      "is_absolute", Runs::OnCaller,
      [](const CommandCall&, std::string path) -> Reply { return Json(paths::isAbsolute(path)); },
      required<std::string>("path")));

  return commands;
}

}  // namespace

// Maps a directory to its folder. Data and LocalData share one folder, as do AppData and
// AppLocalData. The App* folders put the identifier below a base folder, so AppLog with identifier
// "demo" is demo/logs under the state folder. Resource and Temp are returned without a check for
// absence.
std::expected<std::string, std::string> baseDirectoryPath(BaseDirectory directory,
                                                          const PathModuleSetup& setup,
                                                          const support::BaseDirs& dirs) {
  const std::string& id = setup.identifier;
  switch (directory) {
    case BaseDirectory::Audio:
      return known(dirs.userDir(UserDir::Music));
    case BaseDirectory::Cache:
      return known(dirs.cacheHome());
    case BaseDirectory::Config:
      return known(dirs.configHome());
    case BaseDirectory::Data:
    case BaseDirectory::LocalData:
      return known(dirs.dataHome());
    case BaseDirectory::Document:
      return known(dirs.userDir(UserDir::Documents));
    case BaseDirectory::Download:
      return known(dirs.userDir(UserDir::Download));
    case BaseDirectory::Picture:
      return known(dirs.userDir(UserDir::Pictures));
    case BaseDirectory::Public:
      return known(dirs.userDir(UserDir::PublicShare));
    case BaseDirectory::Video:
      return known(dirs.userDir(UserDir::Videos));
    case BaseDirectory::Resource:
      return setup.resourceDir;
    case BaseDirectory::Temp:
      return dirs.tempDir();
    case BaseDirectory::AppConfig:
      return under(dirs.configHome(), id);
    case BaseDirectory::AppData:
    case BaseDirectory::AppLocalData:
      return under(dirs.dataHome(), id);
    case BaseDirectory::AppCache:
      return under(dirs.cacheHome(), id);
    case BaseDirectory::AppLog:
      return under(dirs.stateHome(), id + "/logs");
    case BaseDirectory::Desktop:
      return known(dirs.userDir(UserDir::Desktop));
    // There is no lookup for this one, so it answers "unknown path" on every call.
    case BaseDirectory::Executable:
      return std::unexpected(std::string(kUnknownPath));
    case BaseDirectory::Font:
      return known(dirs.fontsDir());
    case BaseDirectory::Home:
      return known(dirs.home());
    case BaseDirectory::Runtime:
      return known(dirs.runtimeDir());
    case BaseDirectory::Template:
      return known(dirs.userDir(UserDir::Templates));
  }
  // Reached only by a value outside the enumerators, as every named one returns above.
  return std::unexpected(std::string(kUnknownPath));
}

std::unique_ptr<Module> makePathModule(shell::Shell& shell, PathModuleSetup setup) {
  // Fills in the process's own current folder only when the caller gave no function, which lets a
  // test supply one.
  if (!setup.currentDir) {
    setup.currentDir = []() -> std::optional<std::string> {
      std::vector<char> buffer(4096);
      while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too small, so it doubles from 4096 bytes and tries again.
        // The last attempt is at 2 MiB, the first size above the 1 MiB limit; any other error,
        // such as a deleted folder, gives up at once.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
      }
      return std::string(buffer.data());
    };
  }
  auto shared = std::make_shared<const PathModuleSetup>(std::move(setup));
  return std::make_unique<CommandModule>("path", shell, pathCommands(shared));
}

// Fills the placeholders in the script text. Their spelling must match the script's, and each
// value goes through scriptValue() so that it lands as a script value, not as bare characters.
std::string pathPageScript() {
  std::string text(scripts::pathConstants);
  replaceAll(text, "__TEMPLATE_sep__", scriptValue(Json(std::string(kPathSeparator))));
  replaceAll(text, "__TEMPLATE_delimiter__", scriptValue(Json(std::string(kPathDelimiter))));
  return text;
}

}  // namespace vorn::bridge

namespace vorn::bridge::args {

std::expected<BaseDirectory, std::string> Decoder<BaseDirectory>::decode(const Json& value) {
  // Decoded wider than the enum's 8 bits, so that 257 is refused below; narrowed first, it would
  // wrap to 1 and pass as Audio.
  auto number = Decoder<std::uint16_t>::decode(value);
  if (!number) return std::unexpected(std::move(number.error()));
  // The bounds are Audio and Template, the first and last enumerators, so the cast below yields a
  // named one. A directory added to the enum needs the upper bound and the message changed too.
  if (*number < 1 || *number > 23) {
    return std::unexpected("invalid base directory " + std::to_string(*number) +
                           ", expected a number from 1 to 23");
  }
  return static_cast<BaseDirectory>(*number);
}

}  // namespace vorn::bridge::args
