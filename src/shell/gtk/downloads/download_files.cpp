/*
 * Does the file system work of a download and returns failures as readable text. The part folder
 * is made inside the download folder, so the finished file can be moved by renaming or linking,
 * neither of which crosses file systems. After the move, or after a failure, removePartFolder
 * clears what is left.
 */
#include "shell/gtk/downloads/download_files.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/desktop/download_name.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

// Enough for any real folder; past it something is wrong.
constexpr int kMaxNumberedNames = 10000;

std::string joinPath(const std::string& folder, const std::string& leaf) {
  return takeString(g_build_filename(folder.c_str(), leaf.c_str(), nullptr));
}

std::string failure(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// rename() that fails with EEXIST instead of replacing `to`. File systems
// without RENAME_NOREPLACE get a hard link, which fails the same way.
int renameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // Only a missing flag (EINVAL) or a missing system call (ENOSYS) leads to the fallback. Other
  // errors, EEXIST among them, go back to the caller in errno.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (link(from, to) != 0) return -1;
  // The link gave the same data a second name; dropping the first one completes the move.
  unlink(from);
  return 0;
}

}  // namespace

std::expected<std::string, std::string> downloadFolder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const std::string folder =
      special && *special ? std::string(special) : joinPath(g_get_home_dir(), "Downloads");
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    return std::unexpected(failure("cannot make the download folder", folder, errno));
  }
  return folder;
}

std::expected<std::string, std::string> makePartFolder(const std::string& folder) {
  std::string path = joinPath(folder, ".vorn-download-XXXXXX");
  // Replaces the X characters inside `path` itself, so `path` holds the real folder name
  // afterwards.
  if (!g_mkdtemp_full(path.data(), 0700)) {
    return std::unexpected(failure("cannot make a folder in", folder, errno));
  }
  return path;
}

void removePartFolder(const std::string& partFolder) {
  if (GDir* dir = g_dir_open(partFolder.c_str(), 0, nullptr)) {
    while (const gchar* leaf = g_dir_read_name(dir)) {
      // Goes one level deep: a subfolder with something in it stays, and the removal of the folder
      // below then fails and is logged.
      g_remove(joinPath(partFolder, leaf).c_str());
    }
    g_dir_close(dir);
  }
  // A folder that is already gone counts as removed.
  if (g_rmdir(partFolder.c_str()) != 0 && errno != ENOENT) {
    std::fprintf(stderr, "[VORN desktop] cannot remove %s: %s\n", partFolder.c_str(),
                 std::strerror(errno));
  }
}

std::expected<std::string, std::string> moveIntoPlace(const std::string& file,
                                                      const std::string& folder,
                                                      const std::string& name) {
  for (int attempt = 0; attempt < kMaxNumberedNames; ++attempt) {
    const std::string target = joinPath(folder, numberedDownloadName(name, attempt));
    if (renameNoReplace(file.c_str(), target.c_str()) == 0) return target;
    // Only a taken name is worth another attempt. If the first two names exist, attempts 0 and 1
    // end in EEXIST and attempt 2 gives the path returned.
    if (errno != EEXIST) return std::unexpected(failure("cannot save", target, errno));
  }
  return std::unexpected("no free name for " + name + " in " + folder);
}

}  // namespace vorn::shell::gtk
