#pragma once
// Brings a web view back after its engine process died: the last address is
// loaded again at once while the crash budget allows, then the shell's crash
// page is shown and the user reloads from there.

#include <webkit2/webkit2.h>

#include <string>

#include "shell/desktop/crash_budget.h"
#include "shell/liveness.h"

namespace vorn::shell::gtk {

class CrashRecovery {
 public:
  // `firstAddress` is what the view loads first; `builtInPages` says whether
  // the view serves the shell's own pages. Lives as long as the view.
  CrashRecovery(WebKitWebView* view, std::string firstAddress, bool builtInPages);
  ~CrashRecovery();
  CrashRecovery(const CrashRecovery&) = delete;
  CrashRecovery& operator=(const CrashRecovery&) = delete;

  void afterProcessGone(WebKitWebProcessTerminationReason reason);

 private:
  void onLoadChanged(WebKitWebView*, WebKitLoadEvent event);
  void recover();

  WebKitWebView* view_;
  std::string lastAddress_;  // of the last page that was not the shell's own
  bool builtInPages_;
  CrashBudget budget_;
  Liveness liveness_;
};

}  // namespace vorn::shell::gtk
