/*
 * Records which listeners each web view has for each event, and picks among them with selectors,
 * which are predicates over a listener's target. Records sit in nested maps, by web view label and
 * then event name, and one lock guards the whole. Selectors and the delivery callback run with
 * that lock held, so they must not call the registry.
 */
#include "bridge/events/listener_registry.h"

#include <algorithm>

namespace vorn::bridge::events {
namespace {

// A WebviewWindow listener answers to its label both as a window and as a web view: one labelled
// main is picked by toWindow and toWebView for main, a plain Window one only by toWindow.
bool namesLabel(const PageEventTarget& listener, std::string_view label, TargetKind kind) {
  return listener.label == label &&
         (listener.kind == kind || listener.kind == TargetKind::WebviewWindow);
}

}  // namespace

Selector toEveryone() {
  return [](const PageEventTarget&) { return true; };
}

Selector toTarget(PageEventTarget target) {
  return [target = std::move(target)](const PageEventTarget& listener) {
    return selects(target, listener);
  };
}

Selector toWindow(std::string label) {
  return [label = std::move(label)](const PageEventTarget& listener) {
    return listener.kind == TargetKind::Any || namesLabel(listener, label, TargetKind::Window);
  };
}

Selector toWebView(std::string label) {
  return [label = std::move(label)](const PageEventTarget& listener) {
    return listener.kind == TargetKind::Any || namesLabel(listener, label, TargetKind::Webview);
  };
}

void ListenerRegistry::add(const std::string& webviewLabel, const std::string& event,
                           ListenerRecord record) {
  std::lock_guard lock(mutex_);
  byWebView_[webviewLabel][event].push_back(std::move(record));
}

void ListenerRegistry::remove(std::string_view event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  // Only the event and the id are given, so every web view is searched.
  for (auto& [label, events] : byWebView_) {
    auto found = events.find(event);
    if (found == events.end()) continue;
    std::erase_if(found->second, [id](const ListenerRecord& record) { return record.id == id; });
    // An event left with no records must go, or forEachSelection would still report its web view
    // as holding it.
    if (found->second.empty()) events.erase(found);
  }
  // Left until after the loop, since erasing from the map being walked would upset the iteration.
  std::erase_if(byWebView_, [](const auto& entry) { return entry.second.empty(); });
}

void ListenerRegistry::dropWebView(std::string_view webviewLabel) {
  std::lock_guard lock(mutex_);
  if (auto found = byWebView_.find(webviewLabel); found != byWebView_.end()) {
    byWebView_.erase(found);
  }
}

void ListenerRegistry::forEachSelection(std::string_view event, const Selector& selector,
                                        const Delivery& deliver) {
  std::lock_guard lock(mutex_);
  std::vector<std::uint32_t> ids;
  for (const auto& [label, events] : byWebView_) {
    auto found = events.find(event);
    if (found == events.end()) continue;
    ids.clear();
    for (const auto& record : found->second) {
      if (selector(record.target)) ids.push_back(record.id);
    }
    // Called with an empty list too, when the event has listeners here but none was picked; false
    // stops the walk.
    if (!deliver(label, ids)) return;
  }
}

bool ListenerRegistry::anySelected(std::string_view event, const Selector& selector) {
  std::lock_guard lock(mutex_);
  for (const auto& [label, events] : byWebView_) {
    auto found = events.find(event);
    if (found == events.end()) continue;
    if (std::ranges::any_of(found->second, [&](const auto& r) { return selector(r.target); })) {
      return true;
    }
  }
  return false;
}

// Counts listener records, not web views or events.
std::size_t ListenerRegistry::size() {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const auto& [label, events] : byWebView_) {
    for (const auto& [name, records] : events) count += records.size();
  }
  return count;
}

}  // namespace vorn::bridge::events
