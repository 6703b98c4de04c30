#pragma once
// Downloads of every web view (attachments, links with `download`, blob and
// data addresses) go to the user's download folder under a safe name. The
// data arrives in a hidden folder there and becomes the file only when
// complete, so a failed or cancelled download leaves nothing behind; a
// finished one is announced on the desktop.

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/downloads/download_notice.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/liveness.h"

namespace vorn::shell::gtk {

class DownloadJob;

class Downloads {
 public:
  explicit Downloads(WebKitWebContext* context);
  // Running downloads are cancelled and their data removed.
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

 private:
  void onStarted(WebKitWebContext*, WebKitDownload* download);
  void ended(DownloadJob* job, std::optional<std::string> savedPath);

  WebKitWebContext* context_;
  std::vector<std::unique_ptr<DownloadJob>> jobs_;
  DownloadNotice notice_;
  Liveness liveness_;
};

}  // namespace vorn::shell::gtk
