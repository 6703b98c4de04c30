/*
 * Answers a web view's requests for new windows without ever opening one. The create handler
 * passes the address to newWindowRequestFor along with the application's own schemes, and an
 * address judged OpenOnDesktop goes to the desktop's default program for it. The launch runs
 * asynchronously, and reportLaunch prints a line if it fails.
 */
#include "shell/gtk/gtk_new_window_policy.h"

#include <gio/gio.h>

#include <cstdio>
#include <utility>

#include "shell/external_link.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

void reportLaunch(GObject*, GAsyncResult* result, gpointer data) {
  GlibOwned<gchar, g_free> address(static_cast<gchar*>(data));
  GErrorPtr error;
  if (!g_app_info_launch_default_for_uri_finish(result, out(error))) {
    std::fprintf(stderr, "[VORN desktop] cannot open %s: %s\n", address.get(), error->message);
  }
}

}  // namespace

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
  if (!uri || newWindowRequestFor(uri, ownSchemes_) != NewWindowRequest::OpenOnDesktop) {
    return nullptr;
  }
  // The request owns uri and may be gone before the launch ends, so reportLaunch gets a copy,
  // which it frees.
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, reportLaunch, g_strdup(uri));
  return nullptr;
}

}  // namespace vorn::shell::gtk
