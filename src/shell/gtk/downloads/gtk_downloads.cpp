/*
 * Keeps one job for each download the web context starts, until that job reports its end; a saved
 * path is then announced, and the job itself is dropped by a later main-loop task.
 */
#include "shell/gtk/downloads/gtk_downloads.h"

#include <algorithm>
#include <utility>

#include "shell/gtk/downloads/download_job.h"
#include "shell/gtk/main_context_task.h"

namespace vorn::shell::gtk {

Downloads::Downloads(WebKitWebContext* context) : context_(context) {
  connectSignal<&Downloads::onStarted>(context_, "download-started", this);
}

Downloads::~Downloads() {
  g_signal_handlers_disconnect_by_data(context_, this);
  // Members are destroyed in reverse order, so without this the jobs would outlive notice_ and
  // liveness_, which ended() uses.
  jobs_.clear();
}

void Downloads::onStarted(WebKitWebContext*, WebKitDownload* download) {
  jobs_.push_back(std::make_unique<DownloadJob>(
      download, [this](DownloadJob* job, std::optional<std::string> savedPath) {
        ended(job, std::move(savedPath));
      }));
}

void Downloads::ended(DownloadJob* job, std::optional<std::string> savedPath) {
  if (savedPath) notice_.saved(*savedPath);
  // The job is still inside its own signal handler; it goes afterwards.
  postToMainContext([this, alive = liveness_.watch(), job] {
    if (!alive.alive()) return;
    // `job` is only compared here, not dereferenced.
    std::erase_if(jobs_, [job](const auto& each) { return each.get() == job; });
  });
}

}  // namespace vorn::shell::gtk
