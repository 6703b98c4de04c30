#pragma once
// Path arithmetic on texts, without touching the file system. '/' is the only
// separator.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::bridge::paths {

inline constexpr std::string_view kNoParent = "path does not have a parent";
inline constexpr std::string_view kNoExtension = "path does not have an extension";
inline constexpr std::string_view kNoBasename = "path does not have a basename";

bool isAbsolute(std::string_view path);

// "." dropped, ".." takes the component before it (and is dropped at the
// start), the root kept, the rest joined with '/'.
std::string normalizeLexically(std::string_view path);

// normalizeLexically, except that "." and ".." stay themselves and a trailing
// separator ('/' or '\') is kept as a trailing '/' ("./" when nothing else
// is left).
std::string normalize(std::string_view path);

// Each non-empty part gets a trailing '/', the parts are concatenated (an
// absolute part does not reset the path), normalised, "." when empty.
std::string join(const std::vector<std::string>& parts);

// From `start`, each path in turn; an absolute one replaces what came before.
std::string resolve(std::string_view start, const std::vector<std::string>& paths);

std::expected<std::string, std::string> dirname(std::string_view path);
std::expected<std::string, std::string> extname(std::string_view path);
std::expected<std::string, std::string> basename(std::string_view path,
                                                 const std::optional<std::string>& ext);

// `path` under `base`; an absolute `path` stands for itself.
std::string push(std::string_view base, std::string_view path);

// Keeps a path inside the resource folder: the root becomes "_root_", each
// ".." becomes "_up_", "." is dropped.
std::string rewriteResourcePath(std::string_view path);

}  // namespace vorn::bridge::paths
