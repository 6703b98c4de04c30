/*
 * Keeps remembered answers in a map of origins, each with its own map from permission key to
 * answer, and mirrors that map in a JSON file. Loading checks the whole structure and either fills
 * the map or leaves it empty with a text saying why; a damaged file is renamed first. Lookups
 * touch memory only. A change updates the map and then rewrites the complete file from it, so
 * load() has to run before the first remember(), or the answers already on disk would be
 * overwritten.
 */
#include "shell/permission/permission_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

namespace vorn::shell {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Both written by save() and required by load(): raising it makes load() set existing files aside
// unless it learns to read them too.
constexpr int kVersion = 1;

std::string_view answerText(PermissionAnswer answer) {
  return answer == PermissionAnswer::Allow ? "allow" : "deny";
}

// The comparison is against JSON strings, so a number, null or "Allow" with a capital gives
// nothing, which load() treats as damage.
std::optional<PermissionAnswer> answerNamed(const Json& value) {
  if (value == "allow") return PermissionAnswer::Allow;
  if (value == "deny") return PermissionAnswer::Deny;
  return std::nullopt;
}

std::string systemError(int error) {
  return std::generic_category().message(error);
}

// The file's text, nothing when it does not exist, or why it cannot be read.
std::expected<std::optional<std::string>, std::string> readFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is kept apart from a failure: the outer value is present and the inner one is
    // empty, which load() takes as an empty store.
    if (errno == ENOENT) return std::optional<std::string>{};
    return std::unexpected(systemError(errno));
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before close(), which may change errno.
      const int error = errno;
      ::close(fd);
      return std::unexpected(systemError(error));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(text));
}

// "20250102T030405Z": when the damaged file was found, for its new name.
std::string timestamp() {
  // The text is in UTC and has a resolution of one second, so two damaged files found within the
  // same second get the same stamp; setAside() tells them apart by a number.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Writes `text` to a new file beside `file` and renames it over `file`.
std::expected<void, std::string> replaceFile(const fs::path& file, const std::string& text) {
  std::error_code made;
  fs::create_directories(file.parent_path(), made);
  if (made) return std::unexpected(made.message());
  // The temporary file shares the target's directory because rename() cannot cross file systems.
  // mkostemp() replaces the six X characters in place, so temp holds the real name afterwards, and
  // it creates the file accessible to its owner only.
  std::string temp = file.string() + ".tmp-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(systemError(errno));
  std::size_t written = 0;
  // write() may take fewer bytes than offered: if 4096 of 10000 are written, the next round offers
  // the remaining 5904 from offset 4096.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const int writeError = written == text.size() ? 0 : errno;
  // The data is flushed before the rename, so the final name is not given to contents that have
  // yet to reach the disk.
  const bool synced = writeError == 0 && ::fsync(fd) == 0;
  const int syncError = synced ? 0 : errno;
  ::close(fd);
  if (!synced || std::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = writeError ? writeError : (syncError ? syncError : errno);
    ::unlink(temp.c_str());
    return std::unexpected(systemError(error ? error : EIO));
  }
  return {};
}

}  // namespace

PermissionStore::PermissionStore(fs::path file) : file_(std::move(file)) {}

std::optional<std::string> PermissionStore::load() {
  origins_.clear();
  auto text = readFile(file_);
  if (!text) {
    return "cannot read the permissions file " + file_.string() + ": " + text.error() +
           "; no remembered answers are used";
  }
  if (!*text) return std::nullopt;
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // line tests.
  Json root = Json::parse(**text, nullptr, false);
  if (root.is_discarded()) return setAside("it is not JSON");
  // The object test must come first, since value() throws on other JSON types. A missing version
  // becomes null, which differs from 1 and is refused as well.
  if (!root.is_object() || root.value("version", Json()) != kVersion) {
    return setAside("it is not a version 1 permissions file");
  }
  const auto origins = root.find("origins");
  if (origins == root.end() || !origins->is_object()) return setAside("it has no origins");
  for (const auto& [origin, permissions] : origins->items()) {
    if (!permissions.is_object()) return setAside("the entry of " + origin + " is not an object");
    Answers answers;
    for (const auto& [key, value] : permissions.items()) {
      const auto answer = answerNamed(value);
      if (!answer)
        return setAside("the answer for " + key + " of " + origin + " is not allow or deny");
      // The key is not checked against the known kinds, so entries with unfamiliar names survive
      // the next save().
      answers.emplace(key, *answer);
    }
    origins_.emplace(origin, std::move(answers));
  }
  return std::nullopt;
}

std::optional<std::string> PermissionStore::setAside(const std::string& reason) {
  // Damage may be found after some origins were already added; clearing drops them, so a partly
  // read file contributes nothing.
  origins_.clear();
  const std::string stem = file_.string() + ".damaged-" + timestamp();
  std::string aside = stem;
  // An earlier damaged file is not replaced: if the stem is taken, the names tried are the stem
  // with "-2", then "-3", and so on.
  for (int n = 2; fs::exists(aside); ++n) aside = stem + "-" + std::to_string(n);
  std::string outcome = "set aside as " + aside;
  if (std::rename(file_.c_str(), aside.c_str()) != 0) {
    outcome = "it could not be set aside (" + systemError(errno) + ")";
  }
  return "the permissions file " + file_.string() + " is damaged (" + reason + "); " + outcome +
         "; remembered answers start empty";
}

std::optional<PermissionAnswer> PermissionStore::remembered(std::string_view origin,
                                                            PermissionKind kind) const {
  const auto entry = origins_.find(origin);
  if (entry == origins_.end()) return std::nullopt;
  const auto answer = entry->second.find(permissionKey(kind));
  if (answer == entry->second.end()) return std::nullopt;
  return answer->second;
}

// The pairs are copies in order of origin, so a caller may move strings out of them without
// touching the store.
std::vector<std::pair<std::string, PermissionAnswer>> PermissionStore::answersFor(
    PermissionKind kind) const {
  std::vector<std::pair<std::string, PermissionAnswer>> found;
  for (const auto& [origin, answers] : origins_) {
    const auto answer = answers.find(permissionKey(kind));
    if (answer != answers.end()) found.emplace_back(origin, answer->second);
  }
  return found;
}

std::expected<void, std::string> PermissionStore::remember(const std::string& origin,
                                                           PermissionKind kind,
                                                           PermissionAnswer answer) {
  // Memory is changed before the write and not rolled back on failure. An earlier answer for the
  // same origin and kind is replaced.
  origins_[origin].insert_or_assign(std::string(permissionKey(kind)), answer);
  return save();
}

std::expected<void, std::string> PermissionStore::save() const {
  Json origins = Json::object();
  for (const auto& [origin, answers] : origins_) {
    Json entry = Json::object();
    for (const auto& [key, answer] : answers) entry[key] = answerText(answer);
    origins[origin] = std::move(entry);
  }
  const Json root = {{"version", kVersion}, {"origins", std::move(origins)}};
  // The replace handler turns invalid UTF-8 in an origin or key into the replacement character;
  // the default handler would throw.
  auto written =
      replaceFile(file_, root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
  if (!written) {
    return std::unexpected("cannot write the permissions file " + file_.string() + ": " +
                           written.error());
  }
  return {};
}

}  // namespace vorn::shell
