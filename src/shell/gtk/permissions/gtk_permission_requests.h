#pragma once
// Answers a web view's permission requests and permission queries by the
// shell's policy: at once when the policy can, else by a question on the
// view's window, one question at a time. Nothing is left pending: requests
// of a page that is replaced, or of a view that goes, are denied.

#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/permissions/gtk_permission_question.h"
#include "shell/permission/permission_policy.h"

namespace vorn::shell::gtk {

class PermissionRequests {
 public:
  PermissionRequests(WebKitWebView* view, PermissionPolicy& policy);
  ~PermissionRequests();
  PermissionRequests(const PermissionRequests&) = delete;
  PermissionRequests& operator=(const PermissionRequests&) = delete;

 private:
  struct Waiting {
    GObjectPtr<WebKitPermissionRequest> request;
    PermissionRequest asked;
  };

  gboolean onRequest(WebKitWebView*, WebKitPermissionRequest* request);
  gboolean onQuery(WebKitWebView*, WebKitPermissionStateQuery* query);
  void onLoadChanged(WebKitWebView*, WebKitLoadEvent event);
  // Settles what the policy can now decide and asks about the first of the rest.
  void askNext();
  void onAnswer(PermissionAnswer answer, bool remember);
  void denyAll();

  WebKitWebView* view_;
  PermissionPolicy& policy_;
  std::deque<Waiting> waiting_;
  // Open while the first waiting request is being asked about.
  std::unique_ptr<PermissionQuestion> question_;
  std::string questionOrigin_;
};

// Tells each new web process which origins the user already allowed or denied
// notifications, so pages read the remembered answer without asking.
void offerRememberedNotifications(WebKitWebContext* context, PermissionPolicy& policy);

}  // namespace vorn::shell::gtk
