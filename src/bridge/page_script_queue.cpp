/*
 * Gathers scripts per web view label and runs each batch with one evaluation posted to the UI
 * loop. The first script of a batch posts the flush, and those that arrive before it runs ride
 * along. The flush holds the shared state by pointer, so it can still run after the queue object
 * has gone.
 */
#include "bridge/page_script_queue.h"

#include <map>
#include <mutex>
#include <vector>

namespace vorn::bridge {

struct PageScriptQueue::State {
  explicit State(shell::Shell& s) : shell(s) {}

  void flush(const std::string& webviewLabel) {
    std::vector<std::string> scripts;
    {
      std::lock_guard lock(mutex);
      auto found = pending.find(webviewLabel);
      if (found == pending.end()) return;
      scripts = std::move(found->second);
      // With the entry gone, the next script finds an empty list and posts a new flush.
      pending.erase(found);
    }
    // The lock is already released here, so threads adding scripts do not wait for the evaluation.
    auto* webview = shell.webview(webviewLabel);
    if (!webview) return;
    webview->evaluateScript(scripts.size() == 1 ? scripts.front() : joinScripts(scripts));
  }

  shell::Shell& shell;
  std::mutex mutex;
  std::map<std::string, std::vector<std::string>, std::less<>> pending;
};

PageScriptQueue::PageScriptQueue(shell::Shell& shell) : state_(std::make_shared<State>(shell)) {}

void PageScriptQueue::evaluate(const std::string& webviewLabel, std::string script) const {
  bool first = false;
  {
    std::lock_guard lock(state_->mutex);
    auto& queued = state_->pending[webviewLabel];
    // Must be read before the push, which makes the list non-empty.
    first = queued.empty();
    queued.push_back(std::move(script));
  }
  // One flush per batch: later scripts join the batch until it has run.
  if (first) state_->shell.postToUi([state = state_, webviewLabel] { state->flush(webviewLabel); });
}

// Each script gets its own try block, so one that throws does not stop those after it.
std::string joinScripts(const std::vector<std::string>& scripts) {
  std::size_t size = 0;
  // The wrapper adds 22 characters per script, so 24 covers it without another allocation.
  for (const auto& script : scripts) size += script.size() + 24;
  std::string joined;
  joined.reserve(size);
  for (const auto& script : scripts) {
    // A line break before the closing brace ends any line comment the
    // script may close with.
    joined += "try {\n";
    joined += script;
    joined += "\n} catch (_) {}\n";
  }
  return joined;
}

}  // namespace vorn::bridge
