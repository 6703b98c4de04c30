#pragma once
// Files offered by another program in a drag: the "text/uri-list" form,
// one URI a line, turned into local paths.

#include <string>
#include <string_view>
#include <vector>

namespace vorn::shell {

// The local paths named by the list, in its order. Only "file" URIs of this
// machine (no host, or "localhost") count; comment lines, other schemes and
// paths that are not absolute, hold a NUL byte or are not UTF-8 after
// percent-decoding are left out.
std::vector<std::string> localPathsFromUriList(std::string_view list);

}  // namespace vorn::shell
