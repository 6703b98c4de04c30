#pragma once
// What the program does when the shell reports an event: one observer made
// of pieces, each seeing every event in turn.

#include <memory>
#include <vector>

#include "bridge/dispatch/resource_table.h"
#include "bridge/events/event_delivery.h"
#include "bridge/events/listener_registry.h"
#include "bridge/transport/channel_streams/channel.h"
#include "shell/shell_event.h"

namespace vorn::app {

// What pages created (menus, images) goes with the web view that made it,
// and everything left goes when the application ends.
shell::ShellObserver releaseResourcesWithTheirOwners(bridge::ResourceTables& resources);

// A page's listeners and the channel data it has not fetched go when its
// document is replaced or its web view goes: nothing there can use them.
shell::ShellObserver forgetPageStateWithItsDocument(
    bridge::events::ListenerRegistry& listeners,
    std::shared_ptr<bridge::ChannelDataQueue> channelData);

// The pieces called in the order given.
shell::ShellObserver allOf(std::vector<shell::ShellObserver> pieces);

struct ProgramObserverParts {
  bridge::events::EventDelivery events;
  std::shared_ptr<bridge::ChannelDataQueue> channelData;
  bridge::ResourceTables& resources;
  // Chosen menu items reach their pages; empty: no menu module.
  shell::ShellObserver menus = {};
  // Links handed over by later starts; empty: none are opened.
  shell::ShellObserver links = {};
};

// Page events first (a close request is decided there), then the page
// state and resources that went.
shell::ShellObserver programObserver(ProgramObserverParts parts);

}  // namespace vorn::app
