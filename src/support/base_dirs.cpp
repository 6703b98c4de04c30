/*
 * Resolves a user's XDG folders from three supplied functions: an environment lookup, a file
 * reader and an account-home lookup. The constructor settles the home folder once, while the other
 * lookups ask the environment again on each call and fall back to paths below that home. User
 * folders come from the config folder's user-dirs.dirs, parsed line by line with $HOME replaced by
 * the stored home. An empty optional means that no source gave a usable answer.
 */
#include "support/base_dirs.h"

namespace vorn::support {

namespace {

std::optional<std::string> absoluteOrNone(std::optional<std::string> path) {
  if (!path || path->empty() || path->front() != '/') return std::nullopt;
  return path;
}

// Stops at one character so that the root folder survives: "/a//" becomes "/a", but "/" stays "/".
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string_view trim(std::string_view text) {
  const std::string_view blanks = " \t\r";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// The text between the quotes, backslash escapes undone.
std::optional<std::string> unquote(std::string_view value) {
  // A lone quote is both front and back; without the size check, size() - 2 would wrap around.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Skips the backslash and keeps what follows it. A backslash at the very end has nothing to
    // escape and stays as it is.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

std::optional<std::string> expandHome(const std::string& value, std::string_view home) {
  if (value.starts_with('/')) return withoutTrailingSlashes(value);
  if (value == "$HOME") return std::string(home);
  // The slash is part of the test, so "$HOMEX/a" is refused. substr(5) drops "$HOME" but keeps
  // that slash: "$HOME/Music/" with home "/home/u" gives "/home/u/Music".
  if (value.starts_with("$HOME/"))
    return withoutTrailingSlashes(std::string(home) + value.substr(5));
  return std::nullopt;
}

std::string_view userDirKey(UserDir dir) {
  switch (dir) {
    case UserDir::Desktop:
      return "XDG_DESKTOP_DIR";
    case UserDir::Download:
      return "XDG_DOWNLOAD_DIR";
    case UserDir::Templates:
      return "XDG_TEMPLATES_DIR";
    case UserDir::PublicShare:
      return "XDG_PUBLICSHARE_DIR";
    case UserDir::Documents:
      return "XDG_DOCUMENTS_DIR";
    case UserDir::Music:
      return "XDG_MUSIC_DIR";
    case UserDir::Pictures:
      return "XDG_PICTURES_DIR";
    case UserDir::Videos:
      return "XDG_VIDEOS_DIR";
  }
  // Reached only by a value outside the enumeration; the empty key then finds no folder entry.
  return {};
}

}  // namespace

std::map<std::string, std::string> parseUserDirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> entries;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // The last line may have no newline. npos + 1 would wrap to 0 and hand back the same text
    // forever, so the text is emptied instead.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    auto value = unquote(trim(line.substr(equals + 1)));
    if (!value) continue;
    auto path = expandHome(*value, home);
    if (!path) continue;
    // When a key is repeated, the last usable line wins; a later malformed line leaves the earlier
    // value in place.
    entries.insert_or_assign(std::string(trim(line.substr(0, equals))), std::move(*path));
  }
  return entries;
}

XdgBaseDirs::XdgBaseDirs(BaseDirSources sources) : sources_(std::move(sources)) {
  auto home = sources_.env ? sources_.env("HOME") : std::nullopt;
  // An empty HOME counts as unset. If the account lookup gives nothing either, home_ stays empty
  // and the home-based fallbacks return nothing.
  if (!home || home->empty()) home = sources_.accountHome ? sources_.accountHome() : std::nullopt;
  if (home && !home->empty()) home_ = withoutTrailingSlashes(*home);
}

std::optional<std::string> XdgBaseDirs::xdgVariable(std::string_view name) const {
  if (!sources_.env) return std::nullopt;
  auto value = absoluteOrNone(sources_.env(name));
  if (!value) return std::nullopt;
  return withoutTrailingSlashes(*value);
}

std::optional<std::string> XdgBaseDirs::xdgOrHome(std::string_view name,
                                                  std::string_view fallback) const {
  // The variable is tried before home_ is checked, so an absolute override works even without a
  // home folder.
  if (auto value = xdgVariable(name)) return value;
  if (!home_) return std::nullopt;
  return *home_ + "/" + std::string(fallback);
}

std::optional<std::string> XdgBaseDirs::cacheHome() const {
  return xdgOrHome("XDG_CACHE_HOME", ".cache");
}
std::optional<std::string> XdgBaseDirs::configHome() const {
  return xdgOrHome("XDG_CONFIG_HOME", ".config");
}
std::optional<std::string> XdgBaseDirs::dataHome() const {
  return xdgOrHome("XDG_DATA_HOME", ".local/share");
}
std::optional<std::string> XdgBaseDirs::stateHome() const {
  return xdgOrHome("XDG_STATE_HOME", ".local/state");
}
std::optional<std::string> XdgBaseDirs::runtimeDir() const {
  return xdgVariable("XDG_RUNTIME_DIR");
}

std::optional<std::string> XdgBaseDirs::fontsDir() const {
  auto data = dataHome();
  if (!data) return std::nullopt;
  return *data + "/fonts";
}

std::string XdgBaseDirs::tempDir() const {
  if (auto tmp = xdgVariable("TMPDIR")) return *tmp;
  return "/tmp";
}

std::optional<std::string> XdgBaseDirs::userDir(UserDir dir) const {
  // Parsing needs a home to expand $HOME, so without one even absolute entries are not looked up.
  if (!home_) return std::nullopt;
  auto config = configHome();
  std::optional<std::string> text;
  if (config && sources_.readFile) text = sources_.readFile(*config + "/user-dirs.dirs");
  if (text) {
    auto entries = parseUserDirs(*text, *home_);
    auto it = entries.find(std::string(userDirKey(dir)));
    if (it != entries.end()) return it->second;
  }
  if (dir == UserDir::Desktop) return *home_ + "/Desktop";
  return std::nullopt;
}

}  // namespace vorn::support
