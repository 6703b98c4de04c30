#pragma once
// The scripts the bridge runs in pages (answers on the message-handler transport,
// channel deliveries, decoding reports), in the order they were queued.
// Scripts for one web view that are queued within the same turn of the UI
// loop reach the page in one evaluation: a burst of answers then costs the
// engine one script instead of one each.

#include <memory>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace vorn::bridge {

class PageScriptQueue {
 public:
  explicit PageScriptQueue(shell::Shell& shell);

  // Queues `script` for the main frame of the web view `webviewLabel`; it runs
  // on the UI thread if the web view still exists then. Callable from any
  // thread.
  void evaluate(const std::string& webviewLabel, std::string script) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Several scripts as one. Each runs in its own guard: a script that throws
// has its exception reported to the page and does not keep the ones after it
// from running, as with separate evaluations.
std::string joinScripts(const std::vector<std::string>& scripts);

}  // namespace vorn::bridge
