/*
 * Composes the program's reaction to shell events from small observers that run one after another
 * on the same event. The relay to pages comes first, then the clearing of page state, then the
 * optional menu and link pieces, and last the release of resources. When a web view goes, its
 * resources are therefore still in the tables while the earlier pieces run.
 */
#include "app/shell_events.h"

#include <variant>

#include "bridge/events/native_event_relay.h"

namespace vorn::app {

shell::ShellObserver releaseResourcesWithTheirOwners(bridge::ResourceTables& resources) {
  // The tables are captured by reference and must outlive the observer.
  return [&resources](const shell::ShellEvent& event) {
    if (const auto* gone = std::get_if<shell::WebViewDestroyed>(&event)) {
      resources.release(gone->webview);
    } else if (std::holds_alternative<shell::Exiting>(event)) {
      resources.releaseAll();
    }
  };
}

shell::ShellObserver forgetPageStateWithItsDocument(
    bridge::events::ListenerRegistry& listeners,
    std::shared_ptr<bridge::ChannelDataQueue> channelData) {
  return [&listeners, channelData = std::move(channelData)](const shell::ShellEvent& event) {
    // Points into the event, so it is valid only during this call; it stays null for events that
    // end no document.
    const std::string* webview = nullptr;
    if (const auto* gone = std::get_if<shell::WebViewDestroyed>(&event)) webview = &gone->webview;
    if (const auto* fresh = std::get_if<shell::DocumentCommitted>(&event)) {
      webview = &fresh->webview;
    }
    if (!webview) return;
    listeners.dropWebView(*webview);
    if (channelData) channelData->dropFor(*webview);
  };
}

shell::ShellObserver allOf(std::vector<shell::ShellObserver> pieces) {
  return [pieces = std::move(pieces)](const shell::ShellEvent& event) {
    for (const auto& piece : pieces) piece(event);
  };
}

shell::ShellObserver programObserver(ProgramObserverParts parts) {
  auto& listeners = parts.events.registry();
  std::vector<shell::ShellObserver> pieces{
      bridge::events::NativeEventRelay(parts.events),
      forgetPageStateWithItsDocument(listeners, std::move(parts.channelData)),
  };
  // Empty observers are left out here because allOf calls its pieces without checking them.
  if (parts.menus) pieces.push_back(std::move(parts.menus));
  if (parts.links) pieces.push_back(std::move(parts.links));
  pieces.push_back(releaseResourcesWithTheirOwners(parts.resources));
  return allOf(std::move(pieces));
}

}  // namespace vorn::app
