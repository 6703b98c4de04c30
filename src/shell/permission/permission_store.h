#pragma once
// The answers the user chose to remember, per origin and permission, kept in
// a small JSON file:
//   {"version": 1, "origins": {"https://example.com": {"geolocation": "allow"}}}
// Every change is written to a temporary file beside it and renamed over it,
// so a crash leaves the old file or the new one, never a mix.

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/permission/permission_kind.h"

namespace vorn::shell {

enum class PermissionAnswer { Allow, Deny };

class PermissionStore {
 public:
  explicit PermissionStore(std::filesystem::path file);

  // Reads the file; a missing one is an empty store. A file that holds no
  // answers in this form is renamed aside (it may still be of use to someone)
  // and the store starts empty: the text says what happened.
  std::optional<std::string> load();

  std::optional<PermissionAnswer> remembered(std::string_view origin, PermissionKind kind) const;
  // Every origin with a remembered answer for `kind`.
  std::vector<std::pair<std::string, PermissionAnswer>> answersFor(PermissionKind kind) const;
  // Keeps the answer and writes the file. When writing fails the answer still
  // holds until the program ends; the error names the file and the reason.
  std::expected<void, std::string> remember(const std::string& origin, PermissionKind kind,
                                            PermissionAnswer answer);

  const std::filesystem::path& file() const { return file_; }

 private:
  // Keys of permissions this version does not know are kept as read.
  using Answers = std::map<std::string, PermissionAnswer, std::less<>>;

  std::expected<void, std::string> save() const;
  std::optional<std::string> setAside(const std::string& reason);

  std::filesystem::path file_;
  std::map<std::string, Answers, std::less<>> origins_;
};

}  // namespace vorn::shell
