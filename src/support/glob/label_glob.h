#pragma once

#include <string_view>

namespace vorn::glob {

// Matches a window or web-view label against a glob over the whole label,
// case-sensitive: '?' is one character, '*' any run (also across '/'),
// "[abc]", "[a-z]" and "[!abc]" character classes. A pattern without these
// characters matches only the same label.
bool matchLabel(std::string_view pattern, std::string_view label);

}  // namespace vorn::glob
