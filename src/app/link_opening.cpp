/*
 * Opens links that arrive while the program runs. Each one is mapped against the stored cloud
 * address and offered to the main page as an event; the web view loads the address only when
 * delivery succeeds but reports that nobody heard it. A link that cannot be mapped or has no main
 * window ends in a refusal line, if a log is set.
 */
#include "app/link_opening.h"

#include <variant>

#include "app/link_address.h"
#include "app/setup_hook.h"
#include "bridge/events/native_event_names.h"
#include "shell/shell.h"

namespace vorn::app {
namespace {

void openLink(const LinkOpening& opening, const std::string& link) {
  const auto say = [&](const std::string& line) {
    if (opening.log) opening.log(line);
  };
  if (!opening.cloudAddress) return say(linkRefusalLine(opening.cloudAddress.error()));
  auto address = mapLink(link, *opening.cloudAddress);
  if (!address) return say(linkRefusalLine(address.error().reason));

  // Looked up afresh for each link, because the window may have closed since the last one.
  shell::WebView* main = opening.events.shell().webview(kMainLabel);
  if (!main) return say(linkRefusalLine("the main window is closed"));
  // Listeners as for the main window's other events: the window-with-web-view's label.
  const auto heard = opening.events.deliverTo(
      kMainLabel, bridge::events::kOpenUrlEvent, bridge::Json{{"url", *address}},
      bridge::events::toTarget(bridge::events::PageEventTarget::labelled(
          bridge::events::TargetKind::AnyLabel, std::string(kMainLabel))));
  // It fails only once the loop has ended, when nothing is opened any more.
  if (!heard || *heard) return;
  say("[VORN desktop] opening " + *address + "\n");
  main->load(*address);
}

}  // namespace

shell::ShellObserver openReceivedLinks(LinkOpening opening) {
  // The observer owns its copy of `opening`, so it can be called long after this function has
  // returned.
  return [opening = std::move(opening)](const shell::ShellEvent& event) {
    if (const auto* received = std::get_if<shell::LinkReceived>(&event)) {
      openLink(opening, received->link);
    }
  };
}

}  // namespace vorn::app
