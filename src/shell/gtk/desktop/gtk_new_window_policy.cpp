#include "shell/gtk/desktop/gtk_new_window_policy.h"

#include <utility>

#include "shell/desktop/external_link.h"
#include "shell/gtk/desktop/desktop_launch.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

NewWindowPolicy::NewWindowPolicy(WebKitWebView* view, std::vector<std::string> ownSchemes)
    : view_(view), ownSchemes_(std::move(ownSchemes)) {
  connectSignal<&NewWindowPolicy::onCreate>(view_, "create", this);
}

NewWindowPolicy::~NewWindowPolicy() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

// Answering with no view is what a blocked pop-up gets: window.open returns
// null and a target="_blank" link stays where it is.
GtkWidget* NewWindowPolicy::onCreate(WebKitWebView*, WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri) return nullptr;
  if (newWindowRequestFor(uri, ownSchemes_) == NewWindowRequest::OpenOnDesktop) {
    openWithDesktop(uri);
  } else {
    reportRefused(uri);
  }
  return nullptr;
}

}  // namespace vorn::shell::gtk
