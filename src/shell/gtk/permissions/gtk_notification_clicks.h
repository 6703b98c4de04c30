#pragma once
// A page's notifications go out through the engine's own path to the
// desktop's notification service; a click on one brings the window of the
// page that sent it to the front (the engine fires the page's click handler).

#include <webkit2/webkit2.h>

namespace vorn::shell::gtk {

class NotificationClicks {
 public:
  explicit NotificationClicks(WebKitWebView* view);
  ~NotificationClicks();
  NotificationClicks(const NotificationClicks&) = delete;
  NotificationClicks& operator=(const NotificationClicks&) = delete;

 private:
  gboolean onShow(WebKitWebView*, WebKitNotification* notification);

  WebKitWebView* view_;
};

}  // namespace vorn::shell::gtk
