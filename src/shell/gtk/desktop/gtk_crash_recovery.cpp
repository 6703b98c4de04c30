/*
 * Remembers the last address one WebKitGTK view committed and, after a crash, loads it again or
 * turns to the crash page once the budget refuses. The load signal is connected here, while
 * afterProcessGone has to be called from outside with the reason.
 */
#include "shell/gtk/desktop/gtk_crash_recovery.h"

#include <cstdio>
#include <utility>

#include "shell/desktop/built_in_page.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/main_context_task.h"

namespace vorn::shell::gtk {

CrashRecovery::CrashRecovery(WebKitWebView* view, std::string firstAddress, bool builtInPages)
    : view_(view), lastAddress_(std::move(firstAddress)), builtInPages_(builtInPages) {
  connectSignal<&CrashRecovery::onLoadChanged>(view_, "load-changed", this);
}

CrashRecovery::~CrashRecovery() {
  // The view must still exist here; a handler left on it would call into a destroyed object.
  g_signal_handlers_disconnect_by_data(view_, this);
}

void CrashRecovery::onLoadChanged(WebKitWebView*, WebKitLoadEvent event) {
  // Before the commit, the view's address can belong to a load that never replaces the page.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view_);
  // The crash page commits too; skipping it keeps the address of the page that was lost.
  if (uri && !isBuiltInPage(uri)) lastAddress_ = uri;
}

void CrashRecovery::afterProcessGone(WebKitWebProcessTerminationReason reason) {
  // Ended on our own request: nothing to recover from.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // Not from inside the engine's signal: the view is still winding down.
  postToMainContext([this, alive = liveness_.watch()] {
    if (alive.alive()) recover();
  });
}

void CrashRecovery::recover() {
  if (budget_.reloadAfterCrash(CrashBudget::Clock::now())) {
    std::fprintf(stderr, "[VORN desktop] the page's process ended; loading %s again\n",
                 lastAddress_.c_str());
    webkit_web_view_load_uri(view_, lastAddress_.c_str());
    return;
  }
  std::fprintf(stderr, "[VORN desktop] the page's process keeps ending; showing the crash page\n");
  if (builtInPages_) webkit_web_view_load_uri(view_, crashPageUrl(lastAddress_).c_str());
}

}  // namespace vorn::shell::gtk
