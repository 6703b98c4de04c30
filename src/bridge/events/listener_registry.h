#pragma once
// The shell's side of the page listeners: web-view label -> event name ->
// listener records, under one lock. The page keeps its own copy of each
// record (handler ids); this side decides who receives an event.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/events/page_event_target.h"

namespace vorn::bridge::events {

// Decides, per listener record, whether an event reaches it.
using Selector = std::function<bool(const PageEventTarget& listener)>;

// Every listener (emit, and the native events sent to everyone).
Selector toEveryone();
// As an event sent to `target` (emit_to; "to label L" is AnyLabel L).
Selector toTarget(PageEventTarget target);
// Native events of window W: "Any", or "Window"/"WebviewWindow" W.
Selector toWindow(std::string label);
// Native events of web view V: "Any", or "Webview"/"WebviewWindow" V.
Selector toWebView(std::string label);

struct ListenerRecord {
  std::uint32_t id = 0;
  PageEventTarget target;
};

class ListenerRegistry {
 public:
  // Identifiers come from one counter for the whole process and never repeat
  // within a run (until the 32-bit counter wraps).
  std::uint32_t nextId() { return nextId_.fetch_add(1, std::memory_order_relaxed); }

  void add(const std::string& webviewLabel, const std::string& event, ListenerRecord record);
  // Removes identifier `id` of `event` wherever it is, whichever web view
  // registered it.
  void remove(std::string_view event, std::uint32_t id);
  // Forgets everything a web view registered: its page has gone.
  void dropWebView(std::string_view webviewLabel);

  // For each web view that holds `event`, the identifiers `selector` picks
  // (possibly none), handed to `deliver` in label order while the lock is
  // held, so no registration interleaves with one event's delivery. A
  // `deliver` that returns false stops the walk.
  using Delivery =
      std::function<bool(const std::string& webviewLabel, const std::vector<std::uint32_t>& ids)>;
  void forEachSelection(std::string_view event, const Selector& selector, const Delivery& deliver);

  // Whether any web view has a listener of `event` that `selector` picks.
  bool anySelected(std::string_view event, const Selector& selector);

  // Listener records held, all web views together.
  std::size_t size();

 private:
  using ByEvent = std::map<std::string, std::vector<ListenerRecord>, std::less<>>;
  std::atomic<std::uint32_t> nextId_{0};
  std::mutex mutex_;
  std::map<std::string, ByEvent, std::less<>> byWebView_;
};

}  // namespace vorn::bridge::events
