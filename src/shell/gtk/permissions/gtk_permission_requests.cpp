/*
 * Queues a web view's permission requests and settles those of known kinds in order of arrival.
 * onRequest appends, and askNext applies policy verdicts from the front until one needs the user;
 * that answer comes back through onAnswer, which settles the request and resumes the loop. State
 * queries bypass the queue and are answered from the policy directly. A committed load or the
 * destructor denies whatever still waits.
 */
#include "shell/gtk/permissions/gtk_permission_requests.h"

#include <cstdio>
#include <utility>

#include "shell/gtk/permissions/gtk_permission_kinds.h"

namespace vorn::shell::gtk {
namespace {

void answer(WebKitPermissionRequest* request, PermissionAnswer answer) {
  if (answer == PermissionAnswer::Allow) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

WebKitPermissionState engineState(PermissionState state) {
  switch (state) {
    case PermissionState::Granted:
      return WEBKIT_PERMISSION_STATE_GRANTED;
    case PermissionState::Denied:
      return WEBKIT_PERMISSION_STATE_DENIED;
    case PermissionState::Prompt:
      break;
  }
  return WEBKIT_PERMISSION_STATE_PROMPT;
}

std::string pageUrlOf(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? uri : "";
}

GtkWindow* windowOf(WebKitWebView* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // For a view not placed in any window, GTK returns the topmost ancestor or the view itself,
  // which must not be cast to a window.
  return gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

}  // namespace

PermissionRequests::PermissionRequests(WebKitWebView* view, PermissionPolicy& policy)
    : view_(view), policy_(policy) {
  connectSignal<&PermissionRequests::onRequest>(view_, "permission-request", this);
  connectSignal<&PermissionRequests::onQuery>(view_, "query-permission-state", this);
  connectSignal<&PermissionRequests::onLoadChanged>(view_, "load-changed", this);
}

PermissionRequests::~PermissionRequests() {
  // Disconnected first, so that no signal can queue a request while the rest is being denied.
  g_signal_handlers_disconnect_by_data(view_, this);
  denyAll();
}

gboolean PermissionRequests::onRequest(WebKitWebView*, WebKitPermissionRequest* request) {
  auto read = readEngineRequest(request);
  if (!read) {
    std::fprintf(stderr, "[VORN desktop] denied a permission request of unknown kind %s\n",
                 G_OBJECT_TYPE_NAME(request));
    webkit_permission_request_deny(request);
    // TRUE tells the engine the request is handled. Unknown kinds are refused here without
    // entering the queue.
    return TRUE;
  }
  // The answer may come long after this handler returns, so the request is retained and the page
  // address is recorded now.
  waiting_.push_back(
      Waiting{retain(request),
              PermissionRequest{std::move(read->kinds), pageUrlOf(view_), read->fromOtherSite}});
  // While a question is open the new request only waits; onAnswer gets to it through askNext.
  if (!question_) askNext();
  return TRUE;
}

void PermissionRequests::askNext() {
  // For example, with verdicts Ask, Allow, Ask in the queue, the first opens a dialog and stops
  // the loop. Once it is answered, the second is allowed at once and the third opens the next
  // dialog.
  while (!waiting_.empty()) {
    Waiting& first = waiting_.front();
    // Decided only when the request reaches the front, so the policy can take account of answers
    // given to earlier ones.
    const PermissionVerdict verdict = policy_.decide(first.asked);
    if (verdict.decision == PermissionDecision::Ask) {
      // The request stays at the front while its question is open; onAnswer relies on that and on
      // this saved origin.
      questionOrigin_ = verdict.origin;
      question_ = std::make_unique<PermissionQuestion>(
          windowOf(view_), verdict.origin, permissionWording(first.asked.kinds),
          [this](PermissionAnswer given, bool remember) { onAnswer(given, remember); });
      return;
    }
    const auto given = verdict.decision == PermissionDecision::Allow ? PermissionAnswer::Allow
                                                                     : PermissionAnswer::Deny;
    answer(first.request.get(), given);
    waiting_.pop_front();
  }
}

void PermissionRequests::onAnswer(PermissionAnswer given, bool remember) {
  Waiting first = std::move(waiting_.front());
  waiting_.pop_front();
  // The policy hears the answer before askNext consults it about the next request.
  policy_.answered(questionOrigin_, first.asked.kinds, given, remember);
  answer(first.request.get(), given);
  // Destroys the question whose callback is running, which works because PermissionQuestion moved
  // the callback into a local first. It must precede askNext: a leftover question_ would keep
  // onRequest from ever asking again.
  question_.reset();
  askNext();
}

gboolean PermissionRequests::onQuery(WebKitWebView*, WebKitPermissionStateQuery* query) {
  const char* name = webkit_permission_state_query_get_name(query);
  WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
  // FALSE leaves the query to the engine.
  if (!name || !origin) return FALSE;
  const std::string frameOrigin = takeString(webkit_security_origin_to_string(origin));
  const auto state = policy_.queryState(name, frameOrigin, pageUrlOf(view_));
  if (!state) return FALSE;  // the engine's own answer
  webkit_permission_state_query_finish(query, engineState(*state));
  return TRUE;
}

// Requests belong to the document that made them.
void PermissionRequests::onLoadChanged(WebKitWebView*, WebKitLoadEvent event) {
  // Waits for the commit because until then the old document is still in place and its requests
  // still count.
  if (event == WEBKIT_LOAD_COMMITTED) denyAll();
}

void PermissionRequests::denyAll() {
  // The question goes first: its destructor closes the dialog without calling back, so onAnswer
  // cannot run on an emptied queue.
  question_.reset();
  // Emptied before the denials, so anything they set off finds no stale entries.
  auto waiting = std::exchange(waiting_, {});
  for (Waiting& each : waiting) webkit_permission_request_deny(each.request.get());
}

void offerRememberedNotifications(WebKitWebContext* context, PermissionPolicy& policy) {
  const auto offer = +[](WebKitWebContext* context, gpointer data) {
    const RememberedOrigins remembered =
        static_cast<PermissionPolicy*>(data)->rememberedNotifications();
    const auto originList = [](const std::vector<std::string>& origins) {
      GList* list = nullptr;
      for (const auto& origin : origins) {
        list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
      }
      return list;
    };
    GList* allowed = originList(remembered.allowed);
    GList* denied = originList(remembered.denied);
    webkit_web_context_initialize_notification_permissions(context, allowed, denied);
    // This handler owns both the lists and the origins in them, and releases them after the call.
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
    g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  };
  // Only the policy's address is stored, so the policy must outlive the context's use of this
  // handler.
  g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(offer), &policy);
}

}  // namespace vorn::shell::gtk
