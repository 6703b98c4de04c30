/*
 * Cuts the list at line feeds, trims each line and hands what is neither blank nor a comment to
 * localPath, which strips scheme and host before it decodes. A line that yields no path is skipped
 * and the rest still count, so the result can be shorter than the list, or empty.
 */
#include "shell/file_uri_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "support/url/percent_encode.h"

namespace vorn::shell {
namespace {

// The carriage return is included because lines may end in CR LF and the split is at LF alone.
constexpr std::string_view kWhitespace = " \t\r";

std::string_view trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const auto last = line.find_last_not_of(kWhitespace);
  return line.substr(first, last - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // tolower is undefined for negative values, which a plain char above 127 can have.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<std::string> localPath(std::string_view uri) {
  constexpr std::string_view kScheme = "file:";
  if (uri.size() < kScheme.size() || !equalsIgnoringCase(uri.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  // "//localhost/a%20b" leaves "/a%20b", and "///a" has an empty host and leaves "/a"; "/a"
  // without a host part skips this block.
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equalsIgnoringCase(host, "localhost")) return std::nullopt;
    rest.remove_prefix(slash);
  }
  // A query or fragment is no part of a file name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (!rest.starts_with('/')) return std::nullopt;
  // Decoded only after the cut above, so an escaped %3F or %23 stays in the file name.
  std::string path = url::percentDecode(rest);
  if (path.find('\0') != std::string::npos || !url::isValidUtf8(path)) return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> localPathsFromUriList(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const auto end = list.find('\n');
    const std::string_view line = trimmed(list.substr(0, end));
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    if (line.empty() || line.starts_with('#')) continue;
    if (auto path = localPath(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace vorn::shell
