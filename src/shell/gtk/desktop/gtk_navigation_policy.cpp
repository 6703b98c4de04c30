/*
 * Filters a web view's navigations through its "decide-policy" signal. Each address goes to
 * frameNavigationFor with the view's own schemes; the engine carries on with what may be shown,
 * while other addresses are handed to the desktop or reported, and the navigation is dropped.
 */
#include "shell/gtk/desktop/gtk_navigation_policy.h"

#include <utility>

#include "shell/desktop/external_link.h"
#include "shell/gtk/desktop/desktop_launch.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

NavigationPolicy::NavigationPolicy(WebKitWebView* view, std::vector<std::string> ownSchemes)
    : view_(view), ownSchemes_(std::move(ownSchemes)) {
  connectSignal<&NavigationPolicy::onDecidePolicy>(view_, "decide-policy", this);
}

NavigationPolicy::~NavigationPolicy() {
  // The handler holds a raw `this`, so it has to go before the object does, while the view still
  // exists.
  g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean NavigationPolicy::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type) {
  // FALSE leaves new-window and response decisions to the engine's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri) return FALSE;
  const auto navigation = frameNavigationFor(uri, ownSchemes_);
  if (navigation == FrameNavigation::Show) return FALSE;
  if (navigation == FrameNavigation::OpenOnDesktop) {
    openWithDesktop(uri);
  } else {
    reportRefused(uri);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace vorn::shell::gtk
