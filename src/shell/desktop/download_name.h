#pragma once
// The file name a download is saved under. The suggested name comes from the
// server or the page, so it is reduced to one plain name in the download
// folder: no folders, not hidden, printable, and short enough for the file
// system.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::shell {

inline constexpr std::size_t kMaxFileNameBytes = 255;
inline constexpr std::string_view kDefaultDownloadName = "download";

// `suggested` made safe: the last part of a path, leading dots dropped,
// control characters and broken UTF-8 replaced with '_', at most
// kMaxFileNameBytes bytes cut on a character boundary (keeping the
// extension). Empty, absolute and ".." names give kDefaultDownloadName.
std::string safeDownloadName(std::string_view suggested);

// The name to try when `name` is taken, `attempt` counting from 1:
// "report.pdf" gives "report (1).pdf", "report (2).pdf", ...; attempt 0 is
// `name` itself. The result stays within kMaxFileNameBytes.
std::string numberedDownloadName(std::string_view name, int attempt);

}  // namespace vorn::shell
