/*
 * Supplies the Linux sources for XdgBaseDirs: getenv, whole-file reads and the password database,
 * each consulted only when its function is called.
 */
#include "support/base_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vorn::support {

BaseDirSources systemBaseDirSources() {
  BaseDirSources sources;
  sources.env = [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
  sources.readFile = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  sources.accountHome = []() -> std::optional<std::string> {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to report; a fixed size is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
      return std::nullopt;
    }
    // pw_dir points into buffer, which ends with this call, so the text is copied out.
    return std::string(found->pw_dir);
  };
  return sources;
}

std::unique_ptr<const BaseDirs> systemBaseDirs() {
  return std::make_unique<XdgBaseDirs>(systemBaseDirSources());
}

}  // namespace vorn::support
