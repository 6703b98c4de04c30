#pragma once
// When the main frame cannot be loaded for a network reason, the shell's
// unreachable page takes its place, and the address is tried again when the
// desktop reports the network back, and otherwise after growing pauses. A
// certificate the engine rejects stays rejected; the page only explains it.

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "shell/desktop/built_in_page.h"
#include "shell/desktop/retry_schedule.h"

namespace vorn::shell::gtk {

class UnreachableRecovery {
 public:
  // Lives as long as `view`, which must serve the shell's own pages.
  explicit UnreachableRecovery(WebKitWebView* view);
  ~UnreachableRecovery();
  UnreachableRecovery(const UnreachableRecovery&) = delete;
  UnreachableRecovery& operator=(const UnreachableRecovery&) = delete;

 private:
  gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error);
  gboolean onTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags);
  void onLoadChanged(WebKitWebView*, WebKitLoadEvent event);
  void onNetworkChanged(GNetworkMonitor*, gboolean available);

  void showUnreachable(const char* uri, LoadFailure failure);
  void retry();
  void stopWaiting();
  static gboolean onRetryTimer(gpointer self);

  WebKitWebView* view_;
  GNetworkMonitor* monitor_;               // the process's one monitor, not ours to free
  std::optional<std::string> waitingFor_;  // the address the page stands in for
  RetrySchedule schedule_;
  guint timer_ = 0;
};

}  // namespace vorn::shell::gtk
