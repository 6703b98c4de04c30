#pragma once
// Picks a Content-Type for packaged content: first from the leading bytes
// (file signatures), then from the path's ending.

#include <optional>
#include <string_view>

namespace vorn::support {

// The type of the first signature that `body` matches, or nothing.
std::optional<std::string_view> sniffSignature(std::string_view body);

// The type for the part of `path` after its last "." (the whole path when it
// has none); case-sensitive, "text/html" for anything unknown.
std::string_view typeForEnding(std::string_view path);

// Signature first (unless the path ends with ".svg"), then the ending. No
// signature gives "text/plain": plain text has no leading bytes of its own.
std::string_view contentTypeFor(std::string_view path, std::string_view body);

}  // namespace vorn::support
