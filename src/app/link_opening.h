#pragma once
// Links that later starts hand to the running program: mapped into the cloud
// origin, then given to the page of the main web view when it listens for
// "kovra://open-url" (a single-page application routes without reloading),
// else loaded there.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/events/event_delivery.h"
#include "shell/shell_event.h"
#include "support/url/url.h"

namespace vorn::app {

struct LinkOpening {
  // The address the program opened by default; the error says why it has
  // none, and every link is then refused with it.
  std::expected<url::Url, std::string> cloudAddress;
  bridge::events::EventDelivery events;
  // Receives the refusal and "opening" lines.
  std::function<void(std::string_view line)> log;
};

// A shell observer piece; runs on the UI thread.
shell::ShellObserver openReceivedLinks(LinkOpening opening);

}  // namespace vorn::app
