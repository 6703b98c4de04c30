#pragma once
// Brings a web view's page back when it is lost. A main frame the network
// could not reach gives way to the shell's unreachable page, and its address
// is tried again when the desktop reports the network back, and otherwise
// after growing pauses; a certificate the engine rejects stays rejected, the
// page only explains it. When the engine's process behind a view dies on its
// own, the last address is loaded again at once while the crash budget
// allows, then the crash page stands in and the user reloads from there.
// A view without the shell's own pages is reloaded after crashes and leaves
// network failures to the engine.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/desktop/crash_budget.h"
#include "shell/desktop/retry_schedule.h"
#include "shell/liveness.h"
#include "shell/platform.h"
#include "shell/shell.h"

namespace vorn::shell {

class PageRecovery {
 public:
  // `shell` finds the web views and queues work; `platform` keeps time.
  PageRecovery(Shell& shell, Platform& platform) : shell_(shell), platform_(platform) {}
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

  // UI thread. A new web view: what it loads first, and whether it serves
  // the shell's own pages.
  void follow(const std::string& webview, std::string firstAddress, bool builtInPages);
  // Every shell event, before the shell's observer; a network failure it
  // answers with the unreachable page is marked answered.
  void observe(const ShellEvent& event);
  void networkAvailable();

 private:
  struct Page {
    std::string lastAddress;  // of the last page that was not the shell's own
    bool builtInPages = false;
    CrashBudget crashes;
    RetrySchedule retries;
    std::optional<std::string> waitingFor;  // the address the unreachable page stands in for
    std::unique_ptr<Timer> retryTimer;
  };

  void loadFailed(const LoadFailed& failure);
  void committed(const DocumentCommitted& commit);
  void processGone(const WebProcessGone& gone);
  void recoverFromCrash(const std::string& webview);
  void retry(const std::string& webview);
  static void stopWaiting(Page& page);
  Page* page(const std::string& webview);

  Shell& shell_;
  Platform& platform_;
  std::map<std::string, Page, std::less<>> pages_;  // by web view label
  Liveness liveness_;                               // for queued work
};

}  // namespace vorn::shell
