#include "bridge/transport/page_script_queue.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vorn::bridge {

namespace {

// Batches stop growing here, so a burst of large answers is not copied into
// one huge script; the next script starts a new batch.
constexpr std::size_t kBatchBytes = 1 << 20;

struct Item {
  std::string text;
  bool isRun;  // a callback run, else a script
};

struct Batch {
  std::vector<Item> items;
  std::size_t bytes = 0;
};

// One evaluation for the batch. Runs in a row go to one runCallbacks call; a
// batch of runs only is that call alone, the form the engine does not compile.
std::string batchScript(Batch& batch) {
  std::vector<std::string> scripts;
  std::vector<std::string> runs;
  for (auto& item : batch.items) {
    if (item.isRun) {
      runs.push_back(std::move(item.text));
      continue;
    }
    if (!runs.empty()) scripts.push_back(callbackRunsScript(std::exchange(runs, {})));
    scripts.push_back(std::move(item.text));
  }
  if (!runs.empty()) scripts.push_back(callbackRunsScript(runs));
  if (scripts.size() == 1) return std::move(scripts.front());
  return joinScripts(scripts);
}

// Adds the text to the last batch, or to a new one when there is none or it
// is full; true when a new batch was started.
bool addToBatch(std::deque<Batch>& batches, std::string text, bool isRun) {
  const bool newBatch = batches.empty() || batches.back().bytes + text.size() > kBatchBytes;
  if (newBatch) batches.emplace_back();
  batches.back().bytes += text.size();
  batches.back().items.push_back({std::move(text), isRun});
  return newBatch;
}

}  // namespace

std::string callbackRun(CallbackValue kind, std::uint32_t id, std::uint32_t index,
                        std::string_view valueJson) {
  std::string run = std::to_string(static_cast<int>(kind));
  run += ',';
  run += std::to_string(id);
  run += ',';
  run += std::to_string(index);
  run += ',';
  run += valueJson;
  return run;
}

std::string callbackRunsScript(const std::vector<std::string>& runs) {
  static constexpr std::string_view kOpen = "window.__KOVRA_INTERNALS__.runCallbacks([";
  std::size_t size = kOpen.size() + 2 + runs.size();
  for (const auto& run : runs) size += run.size();
  std::string script;
  script.reserve(size);
  script += kOpen;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) script += ',';
    script += runs[i];
  }
  script += "])";
  return script;
}

struct PageScriptQueue::State {
  explicit State(shell::Shell& s) : shell(s) {}

  struct Page {
    std::deque<Batch> batches;
    // A run went to the page at once in this turn of the loop; the rest of
    // the turn is batched.
    bool turnStarted = false;
  };
  using Pages = std::map<std::string, Page, std::less<>>;

  // Runs the oldest batch of the web view; one flush is posted per batch.
  void flush(const std::string& webviewLabel) {
    Batch batch;
    {
      std::lock_guard lock(mutex);
      auto found = pages.find(webviewLabel);
      if (found == pages.end() || found->second.batches.empty()) return;
      batch = std::move(found->second.batches.front());
      found->second.batches.pop_front();
      forgetIfIdle(found);
    }
    run(webviewLabel, batchScript(batch));
  }

  void endTurn(const std::string& webviewLabel) {
    std::lock_guard lock(mutex);
    auto found = pages.find(webviewLabel);
    if (found == pages.end()) return;
    found->second.turnStarted = false;
    forgetIfIdle(found);
  }

  void forgetIfIdle(Pages::iterator page) {
    if (page->second.batches.empty() && !page->second.turnStarted) pages.erase(page);
  }

  void run(const std::string& webviewLabel, const std::string& script) {
    if (auto* webview = shell.webview(webviewLabel)) webview->evaluateScript(script);
  }

  shell::Shell& shell;
  std::mutex mutex;
  Pages pages;
};

PageScriptQueue::PageScriptQueue(shell::Shell& shell) : state_(std::make_shared<State>(shell)) {}

void PageScriptQueue::evaluate(const std::string& webviewLabel, std::string script) const {
  queue(webviewLabel, std::move(script), false);
}

void PageScriptQueue::runCallback(const std::string& webviewLabel, std::string run) const {
  queue(webviewLabel, std::move(run), true);
}

void PageScriptQueue::runCallbackNow(const std::string& webviewLabel, std::string run) const {
  if (!state_->shell.onUiThread()) return queue(webviewLabel, std::move(run), true);
  bool direct = false;
  bool newBatch = false;
  {
    std::lock_guard lock(state_->mutex);
    auto& page = state_->pages[webviewLabel];
    // Nothing may overtake what already waits, nor what went at once before
    // it in this turn.
    direct = !page.turnStarted && page.batches.empty();
    if (direct) {
      page.turnStarted = true;
    } else {
      newBatch = addToBatch(page.batches, std::move(run), true);
    }
  }
  if (direct) {
    // A list of one, filled by moving: an initializer list would copy the
    // answer, however long.
    std::vector<std::string> runs;
    runs.push_back(std::move(run));
    state_->run(webviewLabel, callbackRunsScript(runs));
    state_->shell.postToUi([state = state_, webviewLabel] { state->endTurn(webviewLabel); });
  } else if (newBatch) {
    postFlush(webviewLabel);
  }
}

void PageScriptQueue::queue(const std::string& webviewLabel, std::string text, bool isRun) const {
  bool newBatch = false;
  {
    std::lock_guard lock(state_->mutex);
    newBatch = addToBatch(state_->pages[webviewLabel].batches, std::move(text), isRun);
  }
  // Later scripts join the batch until it has run or is full.
  if (newBatch) postFlush(webviewLabel);
}

void PageScriptQueue::postFlush(const std::string& webviewLabel) const {
  state_->shell.postToUi([state = state_, webviewLabel] { state->flush(webviewLabel); });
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
