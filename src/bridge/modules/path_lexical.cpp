/*
 * Works on path texts alone, so a result says nothing about what exists on disk. A path is cut
 * into views between '/' characters, the pieces are filtered or replaced, and assemble joins them
 * into a new string. Normalising resolves ".." against the pieces before it, while dirname,
 * extname and basename go through components, which keeps it as a name. The views point into the
 * caller's text and must not outlive it; the path results are owned strings.
 */
#include "bridge/modules/path_lexical.h"

namespace vorn::bridge::paths {

namespace {

// The pieces between separators, empty ones left out.
std::vector<std::string_view> pieces(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    auto slash = path.find('/');
    auto piece = path.substr(0, slash);
    if (!piece.empty()) out.push_back(piece);
    // After the last piece npos + 1 wraps to 0, so without this break nothing would be removed and
    // the loop would not end.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// The components a path names: "." dropped except as the first component
// of a relative path, ".." kept.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  auto all = pieces(path);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "." && !(i == 0 && !isAbsolute(path) && path.starts_with('.'))) continue;
    out.push_back(all[i]);
  }
  return out;
}

// With no parts this gives "/" for an absolute path and empty text for a relative one.
std::string assemble(bool absolute, const std::vector<std::string_view>& parts) {
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

bool endsWithSeparator(std::string_view text) {
  return text.ends_with('/') || text.ends_with('\\');
}

std::optional<std::string_view> lastName(std::string_view path) {
  auto parts = components(path);
  // "a/." still names "a", since components drops that dot, but "a/.." and "." name nothing.
  if (parts.empty() || parts.back() == "." || parts.back() == "..") return std::nullopt;
  return parts.back();
}

}  // namespace

bool isAbsolute(std::string_view path) {
  return path.starts_with('/');
}

std::string normalizeLexically(std::string_view path) {
  std::vector<std::string_view> kept;
  for (auto piece : pieces(path)) {
    if (piece == ".") continue;
    if (piece == "..") {
      // A ".." with nothing left to take is lost: "/a/../../b" becomes "/b".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(piece);
  }
  return assemble(isAbsolute(path), kept);
}

std::string normalize(std::string_view path) {
  std::string out = normalizeLexically(path);
  if (out.empty() && (path == ".." || path == ".")) return std::string(path);
  if (endsWithSeparator(path)) {
    // "a/../" is the current folder, not the root.
    if (out.empty()) return "./";
    out += '/';
  }
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    joined += part;
    // A leading '/' in the next part only doubles the separator, which pieces ignores: "a" and
    // "/b" give "a//b/", then "a/b".
    if (!endsWithSeparator(part)) joined += '/';
  }
  std::string out = normalizeLexically(joined);
  return out.empty() ? "." : out;
}

std::string resolve(std::string_view start, const std::vector<std::string>& paths) {
  std::string current(start);
  // Normalising waits until the end: "/a" with "b" and "../c" grows to "/a/b/../c", then becomes
  // "/a/c".
  for (const auto& path : paths) current = push(current, path);
  return normalizeLexically(current);
}

std::expected<std::string, std::string> dirname(std::string_view path) {
  auto parts = components(path);
  // "/" and "" have no parent, but "a" has the empty one and "/a" has "/".
  if (parts.empty()) return std::unexpected(std::string(kNoParent));
  parts.pop_back();
  return assemble(isAbsolute(path), parts);
}

std::expected<std::string, std::string> extname(std::string_view path) {
  auto name = lastName(path);
  if (!name) return std::unexpected(std::string(kNoExtension));
  // The last dot counts: "a.tar.gz" gives "gz", and "a." gives an empty extension, not an error.
  auto dot = name->rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0) return std::unexpected(std::string(kNoExtension));
  return std::string(name->substr(dot + 1));
}

std::expected<std::string, std::string> basename(std::string_view path,
                                                 const std::optional<std::string>& ext) {
  auto name = lastName(path);
  if (!name) return std::unexpected(std::string(kNoBasename));
  // The suffix is compared as plain text, dot included: "a.txt" without ".txt" is "a", without
  // "txt" it is "a.".
  if (ext && name->ends_with(*ext)) name->remove_suffix(ext->size());
  return std::string(*name);
}

std::string push(std::string_view base, std::string_view path) {
  if (isAbsolute(path)) return std::string(path);
  if (path.empty()) return std::string(base);
  std::string out(base);
  if (!out.empty() && !out.ends_with('/')) out += '/';
  out += path;
  return out;
}

std::string rewriteResourcePath(std::string_view path) {
  std::vector<std::string_view> out;
  // The marker goes in first, so "/../a" becomes the relative "_root_/_up_/a".
  if (isAbsolute(path)) out.push_back("_root_");
  for (auto piece : pieces(path)) {
    if (piece == ".") continue;
    out.push_back(piece == ".." ? std::string_view("_up_") : piece);
  }
  return assemble(false, out);
}

}  // namespace vorn::bridge::paths
