/*
 * Follows one engine download through its signals. "decide-destination" makes the folders and
 * points the engine at the part file, "failed" only records the failure, and "finished" saves or
 * gives up and reports the end. partFolder_ is non-empty exactly while there is a part folder to
 * clean up, and done_ tells the destructor whether the download still has to be cancelled.
 */
#include "shell/gtk/downloads/download_job.h"

#include <cstdio>
#include <utility>

#include "shell/desktop/download_name.h"
#include "shell/gtk/downloads/download_files.h"

namespace vorn::shell::gtk {
namespace {

// The engine writes here, and may keep a file of its own beside it.
constexpr const char* kPartFile = "data";

void report(const std::string& what) {
  std::fprintf(stderr, "[VORN desktop] %s\n", what.c_str());
}

}  // namespace

DownloadJob::DownloadJob(WebKitDownload* download, Ended ended)
    : download_(retain(download)), ended_(std::move(ended)) {
  connectSignal<&DownloadJob::onDecideDestination>(download, "decide-destination", this);
  connectSignal<&DownloadJob::onFailed>(download, "failed", this);
  connectSignal<&DownloadJob::onFinished>(download, "finished", this);
}

DownloadJob::~DownloadJob() {
  // Disconnected before the cancel below, whose "failed" and "finished" signals would otherwise
  // reach an object being destroyed and call ended_.
  g_signal_handlers_disconnect_by_data(download_.get(), this);
  if (!done_) webkit_download_cancel(download_.get());
  if (!partFolder_.empty()) removePartFolder(partFolder_);
}

gboolean DownloadJob::onDecideDestination(WebKitDownload* download, const gchar* suggestedName) {
  auto folder = downloadFolder();
  std::expected<std::string, std::string> partFolder =
      folder ? makePartFolder(*folder) : std::unexpected(folder.error());
  if (!partFolder) {
    // Logged here because the cancel arrives in onFailed as a cancellation by the user, which is
    // not printed. partFolder_ stays empty on this path.
    report("download refused: " + partFolder.error());
    webkit_download_cancel(download);
    return TRUE;
  }
  folder_ = std::move(*folder);
  partFolder_ = std::move(*partFolder);
  // The suggested name may be null and comes from outside, so it is used only for the final name;
  // the engine writes to the fixed kPartFile.
  name_ = safeDownloadName(suggestedName ? suggestedName : "");
  const std::string partFile =
      takeString(g_build_filename(partFolder_.c_str(), kPartFile, nullptr));
  const std::string uri = takeString(g_filename_to_uri(partFile.c_str(), nullptr, nullptr));
  webkit_download_set_destination(download, uri.c_str());
  return TRUE;
}

void DownloadJob::onFailed(WebKitDownload*, GError* error) {
  failed_ = true;
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    report("download of " + (name_.empty() ? std::string("a file") : name_) +
           " failed: " + error->message);
  }
}

// Comes after "failed" too, as the last word on the download.
void DownloadJob::onFinished(WebKitDownload*) {
  end(failed_ ? std::nullopt : save());
}

std::optional<std::string> DownloadJob::save() {
  // Without a part folder no destination was ever set, so there is nothing to move.
  if (partFolder_.empty()) return std::nullopt;
  const std::string partFile =
      takeString(g_build_filename(partFolder_.c_str(), kPartFile, nullptr));
  auto saved = moveIntoPlace(partFile, folder_, name_);
  if (!saved) report("download of " + name_ + " not saved: " + saved.error());
  return saved ? std::optional(std::move(*saved)) : std::nullopt;
}

void DownloadJob::end(std::optional<std::string> savedPath) {
  done_ = true;
  // Runs after save has moved the file out, so this deletes only leftovers, or the partial data of
  // a failed download.
  if (!partFolder_.empty()) removePartFolder(partFolder_);
  partFolder_.clear();
  // Comes last, with done_ set and partFolder_ empty, so a later destructor neither cancels nor
  // deletes anything.
  ended_(this, std::move(savedPath));
}

}  // namespace vorn::shell::gtk
