#pragma once
// The scripts the bridge runs in pages (answers on the message-handler transport,
// channel deliveries, decoding reports), in the order they were queued.
// Scripts for one web view that are queued within the same turn of the UI
// loop reach the page in one evaluation: a burst of answers then costs the
// engine one script instead of one each.
//
// Answers and channel messages are callback runs, not scripts: a turn's runs
// reach the page as one call of the internals object's runCallbacks with one
// JSON argument, a script of a form the engine runs without compiling it.
// A new script text per answer would be compiled each time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell.h"

namespace vorn::bridge {

// How runCallbacks in the page makes the value it passes to runCallback.
enum class CallbackValue : int {
  kLiteral = 0,     // the JSON value itself
  kParsed = 1,      // JSON.parse of the JSON text, written as a string
  kMessage = 2,     // { message: value, index }
  kRawMessage = 3,  // { message: new Uint8Array(value).buffer, index }
  kEnd = 4,         // { end: true, index }
};

// One run for runCallbacks: "<kind>,<id>,<index>,<value's JSON text>".
std::string callbackRun(CallbackValue kind, std::uint32_t id, std::uint32_t index,
                        std::string_view valueJson);

// The script that hands `runs` (each made by callbackRun) to the page:
// window.__KOVRA_INTERNALS__.runCallbacks([...]).
std::string callbackRunsScript(const std::vector<std::string>& runs);

class PageScriptQueue {
 public:
  explicit PageScriptQueue(shell::Shell& shell);

  // Queues `script` for the main frame of the web view `webviewLabel`; it runs
  // on the UI thread if the web view still exists then. Callable from any
  // thread.
  void evaluate(const std::string& webviewLabel, std::string script) const;
  // Queues one callback run (made by callbackRun) the same way.
  void runCallback(const std::string& webviewLabel, std::string run) const;
  // The same for an answer, which on the UI thread need not wait for the
  // next turn of the loop: when nothing for the web view is waiting and
  // nothing went to it this way in this turn yet, the run goes to the page
  // at once, so a call answered in its own turn waits for no further turn.
  // The rest of the turn is batched as runCallback does.
  void runCallbackNow(const std::string& webviewLabel, std::string run) const;

 private:
  struct State;
  void queue(const std::string& webviewLabel, std::string text, bool isRun) const;
  void postFlush(const std::string& webviewLabel) const;
  std::shared_ptr<State> state_;
};

// Several scripts as one. Each runs in its own guard: a script that throws
// has its exception reported to the page and does not keep the ones after it
// from running, as with separate evaluations.
std::string joinScripts(const std::vector<std::string>& scripts);

}  // namespace vorn::bridge
