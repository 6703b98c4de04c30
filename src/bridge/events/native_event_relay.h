#pragma once
// What happens to windows and web views, handed to page listeners as the
// shell's own events (native_event_names.h), and the one decision pages take
// part in: a listener for close requests aimed at a window keeps that window
// open.

#include <string_view>

#include "bridge/events/event_delivery.h"
#include "bridge/events/native_event_names.h"
#include "shell/shell_event.h"

namespace vorn::bridge::events {

// A shell observer piece; runs on the UI thread.
class NativeEventRelay {
 public:
  explicit NativeEventRelay(EventDelivery delivery) : delivery_(std::move(delivery)) {}

  void operator()(const shell::ShellEvent& event) const;

 private:
  EventDelivery delivery_;
};

}  // namespace vorn::bridge::events
