#pragma once
// One download from the engine's first question about its destination to
// its end: the safe name is chosen, the data written to a part folder, and
// on success moved to a free name in the download folder.

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

class DownloadJob {
 public:
  // `ended` is called once, with the saved file's path or nothing when the
  // download failed or was cancelled.
  using Ended = std::function<void(DownloadJob*, std::optional<std::string>)>;

  DownloadJob(WebKitDownload* download, Ended ended);
  // A download still running is cancelled and its partial data removed.
  ~DownloadJob();
  DownloadJob(const DownloadJob&) = delete;
  DownloadJob& operator=(const DownloadJob&) = delete;

 private:
  gboolean onDecideDestination(WebKitDownload*, const gchar* suggestedName);
  void onFailed(WebKitDownload*, GError* error);
  void onFinished(WebKitDownload*);
  std::optional<std::string> save();
  void end(std::optional<std::string> savedPath);

  GObjectPtr<WebKitDownload> download_;
  Ended ended_;
  std::string folder_;
  std::string name_;
  std::string partFolder_;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace vorn::shell::gtk
