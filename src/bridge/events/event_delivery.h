#pragma once
// Hands one event to the page listeners a selector picks: one delivery script
// per web view that listens for the name, queued with the page's other
// scripts so a burst of events in one loop turn costs one evaluation.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/bridge_types.h"
#include "bridge/events/listener_registry.h"
#include "bridge/transport/page_script_queue.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge::events {

class EventDelivery {
 public:
  // The registry and the shell must outlive every copy.
  EventDelivery(shell::Shell& shell, ListenerRegistry& registry, PageScriptQueue scripts)
      : shell_(&shell), registry_(&registry), scripts_(std::move(scripts)) {}

  // Fails when a script cannot be handed to a web view any more; the web
  // views served before it keep their delivery, the rest get none.
  std::expected<void, std::string> deliver(std::string_view event, const Json& payload,
                                           const Selector& selector) const;
  // To the listeners of one web view only: true when `selector` picked any
  // there, false when none (then nothing is delivered).
  std::expected<bool, std::string> deliverTo(std::string_view webviewLabel, std::string_view event,
                                             const Json& payload, const Selector& selector) const;

  shell::Shell& shell() const { return *shell_; }
  ListenerRegistry& registry() const { return *registry_; }
  const PageScriptQueue& scripts() const { return scripts_; }

 private:
  // Every web view that holds `event`, or only `webviewLabel`'s selected
  // listeners; true when any listener was picked.
  std::expected<bool, std::string> deliverWhere(std::optional<std::string_view> webviewLabel,
                                                std::string_view event, const Json& payload,
                                                const Selector& selector) const;

  shell::Shell* shell_;
  ListenerRegistry* registry_;
  PageScriptQueue scripts_;
};

}  // namespace vorn::bridge::events
