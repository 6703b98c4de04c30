#include "bridge/transport/page_script_queue.h"

#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace vorn::bridge {

namespace {

// Batches stop growing here, so a burst of large answers is not copied into
// one huge script; the next script starts a new batch.
constexpr std::size_t kBatchBytes = 1 << 20;

struct Batch {
  std::vector<std::string> scripts;
  std::size_t bytes = 0;
};

}  // namespace

struct PageScriptQueue::State {
  explicit State(shell::Shell& s) : shell(s) {}

  // Runs the oldest batch of the web view; one flush is posted per batch.
  void flush(const std::string& webviewLabel) {
    Batch batch;
    {
      std::lock_guard lock(mutex);
      auto found = pending.find(webviewLabel);
      if (found == pending.end() || found->second.empty()) return;
      batch = std::move(found->second.front());
      found->second.pop_front();
      if (found->second.empty()) pending.erase(found);
    }
    auto* webview = shell.webview(webviewLabel);
    if (!webview) return;
    if (batch.scripts.size() == 1) {
      webview->evaluateScript(batch.scripts.front());
    } else {
      webview->evaluateScript(joinScripts(batch.scripts));
    }
  }

  shell::Shell& shell;
  std::mutex mutex;
  std::map<std::string, std::deque<Batch>, std::less<>> pending;
};

PageScriptQueue::PageScriptQueue(shell::Shell& shell) : state_(std::make_shared<State>(shell)) {}

void PageScriptQueue::evaluate(const std::string& webviewLabel, std::string script) const {
  bool newBatch = false;
  {
    std::lock_guard lock(state_->mutex);
    auto& batches = state_->pending[webviewLabel];
    newBatch = batches.empty() || batches.back().bytes + script.size() > kBatchBytes;
    if (newBatch) batches.emplace_back();
    batches.back().bytes += script.size();
    batches.back().scripts.push_back(std::move(script));
  }
  // Later scripts join the batch until it has run or is full.
  if (newBatch) {
    state_->shell.postToUi([state = state_, webviewLabel] { state->flush(webviewLabel); });
  }
}

std::string joinScripts(const std::vector<std::string>& scripts) {
  // What a script throws is reported to the page as it would be from an
  // evaluation of its own, and the scripts after it still run.
  static constexpr std::string_view kOpen = "try {\n";
  static constexpr std::string_view kClose =
      "\n} catch (e) { try { reportError(e); } catch (_) {} }\n";
  std::size_t size = 0;
  for (const auto& script : scripts) size += kOpen.size() + script.size() + kClose.size();
  std::string joined;
  joined.reserve(size);
  for (const auto& script : scripts) {
    // The line break before the closing brace ends any line comment the
    // script may close with.
    joined += kOpen;
    joined += script;
    joined += kClose;
  }
  return joined;
}

}  // namespace vorn::bridge
