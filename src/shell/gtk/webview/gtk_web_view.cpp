/*
 * Wraps one engine view and carries traffic between its page and the shell. A page's message
 * travels from a DOM event through the relay script to onScriptMessage, which unpacks it and calls
 * the spec's ipcHandler; commits, load failures and the end of the web process are raised on
 * events_. Construction order matters: scripts and the message handler go into the content manager
 * first, then the view is made around it, then the helpers and signals attach to the view. The
 * destructor detaches them while the view still exists.
 */
#include "shell/gtk/webview/gtk_web_view.h"

#include <optional>
#include <utility>

#include "shell/gtk/main_context_task.h"
#include "shell/gtk/webview/gtk_load_failures.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {
namespace {

// The constructor stores `this` on the engine view under this key, from() reads it back and the
// destructor clears it.
constexpr const char* kSelfKey = "vorn-shell-webview";
// The relay script and the signal detail in connectMessageHandler spell this name out themselves,
// so all three must change together.
constexpr const char* kMessageHandler = "ipc";
constexpr const char* kBridgeWorld = "vorn-bridge";

// Runs in the bridge's world of the top frame: page scripts cannot see or
// replace anything here. It passes on what the page dispatched, with the
// address of the document it came from; a text longer than kMaxCallBytes in
// UTF-8 is not passed on, only its refusal.
std::string relayScript() {
  std::string eventType(kScriptMessageEvent);
  // One UTF-16 unit becomes at most three UTF-8 bytes, so a text of up to a third of the limit
  // needs no counting, and one with more units than the limit is surely too large. Only lengths
  // between are counted: U+00E9 gives 1 + 1 = 2 bytes, U+20AC gives 1 + 2 = 3, and each half of a
  // surrogate pair adds 1, so the pair gives 2 + 2 = 4.
  return "(function () {\n"
         "  const handler = window.webkit.messageHandlers.ipc;\n"
         "  const limit = " +
         std::to_string(kMaxCallBytes) +
         ";\n"
         "  function utf8Length(text) {\n"
         "    let length = text.length;\n"
         "    for (let i = 0; i < text.length; i++) {\n"
         "      const unit = text.charCodeAt(i);\n"
         "      if (unit >= 0x80) length += unit >= 0x800 && (unit < 0xd800 || unit > 0xdfff) ? 2 "
         ": 1;\n"
         "    }\n"
         "    return length;\n"
         "  }\n"
         "  function tooLarge(text) {\n"
         "    if (typeof text !== 'string' || text.length <= limit / 3) return false;\n"
         "    return text.length > limit || utf8Length(text) > limit;\n"
         "  }\n"
         "  window.addEventListener('" +
         eventType +
         "', function (event) {\n"
         "    const text = event.detail;\n"
         "    if (tooLarge(text)) handler.postMessage({ url: location.href, tooLarge: true });\n"
         "    else handler.postMessage({ url: location.href, text: text });\n"
         "  });\n"
         "})();\n";
}

GObjectPtr<WebKitSettings> makeSettings() {
  auto settings = adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  // Scripts can then open a window only in response to something the user did.
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  return settings;
}

}  // namespace

GtkShellWebView::GtkShellWebView(WebKitWebContext* context, WebViewSpec spec,
                                 std::string windowLabel, WindowEvents& events,
                                 PermissionPolicy& permissions)
    : spec_(std::move(spec)), windowLabel_(std::move(windowLabel)), events_(events) {
  assertUiThread();
  auto userContent = adopt(webkit_user_content_manager_new());
  WebKitUserContentManager* scripts = userContent.get();
  addUserScripts(scripts);
  connectMessageHandler(scripts);
  auto settings = makeSettings();
  // The content manager must be given at construction: the engine reads it
  // once when it sets up the page. The new view is floating: sink it to own it.
  view_ = adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", scripts,
                   "settings", settings.get(), nullptr))));
  // Lets callbacks that get only the engine's view find this object through from().
  g_object_set_data(G_OBJECT(view_.get()), kSelfKey, this);
  sideButtons_ = std::make_unique<SideButtons>(view_.get());
  // The label is read through a lambda at each use, because setWindowLabel may change it after
  // construction.
  fileDrop_ = std::make_unique<FileDropTarget>(widget(), events_, [this] { return windowLabel_; });
  newWindows_ = std::make_unique<NewWindowPolicy>(view_.get(), ownSchemes());
  navigations_ = std::make_unique<NavigationPolicy>(view_.get(), ownSchemes());
  permissions_ = std::make_unique<PermissionRequests>(view_.get(), permissions);
  notificationClicks_ = std::make_unique<NotificationClicks>(view_.get());
  contextMenu_ =
      std::make_unique<AppContextMenu>(view_.get(), ownSchemes(), [this] { return windowLabel_; });
  connectSignal<&GtkShellWebView::onLoadChanged>(view_.get(), "load-changed", this);
  connectSignal<&GtkShellWebView::onLoadFailed>(view_.get(), "load-failed", this);
  connectSignal<&GtkShellWebView::onTlsFailed>(view_.get(), "load-failed-with-tls-errors", this);
  connectSignal<&GtkShellWebView::onWebProcessTerminated>(view_.get(), "web-process-terminated",
                                                          this);
}

GtkShellWebView::~GtkShellWebView() {
  // Signals go first, so that no handler runs on a half-destroyed object. The helpers follow while
  // view_ still holds the view, which SideButtons' destructor needs to disconnect its own
  // handlers.
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  notificationClicks_.reset();
  permissions_.reset();
  contextMenu_.reset();
  navigations_.reset();
  newWindows_.reset();
  fileDrop_.reset();
  sideButtons_.reset();
  // The engine view can outlive this object when others hold references to it; from() must then
  // answer nullptr, not a dangling pointer.
  g_object_set_data(G_OBJECT(view_.get()), kSelfKey, nullptr);
  // The message signal sits on the content manager, not on the view, so the disconnect above did
  // not reach it.
  WebKitUserContentManager* scripts = webkit_web_view_get_user_content_manager(view_.get());
  g_signal_handlers_disconnect_by_data(scripts, this);
}

GtkShellWebView* GtkShellWebView::from(WebKitWebView* view) {
  if (!view) return nullptr;
  // Also nullptr for an engine view that no GtkShellWebView has registered itself on.
  return static_cast<GtkShellWebView*>(g_object_get_data(G_OBJECT(view), kSelfKey));
}

std::vector<std::string> GtkShellWebView::ownSchemes() const {
  std::vector<std::string> schemes;
  for (const auto& [scheme, handler] : spec_.schemes) schemes.push_back(scheme);
  return schemes;
}

void GtkShellWebView::addUserScripts(WebKitUserContentManager* scripts) const {
  for (const auto& script : spec_.initScripts) {
    GlibOwned<WebKitUserScript, webkit_user_script_unref> userScript(
        webkit_user_script_new(script.source.c_str(),
                               script.mainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                    : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(scripts, userScript.get());
  }
}

void GtkShellWebView::connectMessageHandler(WebKitUserContentManager* scripts) {
  // Without a handler neither the channel nor the relay is installed, which is why onScriptMessage
  // can call ipcHandler without checking it.
  if (!spec_.ipcHandler) return;
  // The handler exists only in the bridge's own script world, and only the
  // top frame gets that world's relay: no frame, and no page script, can
  // post to it directly. Connect before registering so no message slips in.
  connectSignal<&GtkShellWebView::onScriptMessage>(scripts, "script-message-received::ipc", this);
  webkit_user_content_manager_register_script_message_handler_in_world(scripts, kMessageHandler,
                                                                       kBridgeWorld);
  const std::string relay = relayScript();
  // Injected at document start, so the relay listens before the page's own scripts run and can
  // send their first message.
  GlibOwned<WebKitUserScript, webkit_user_script_unref> userScript(webkit_user_script_new_for_world(
      relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr));
  webkit_user_content_manager_add_script(scripts, userScript.get());
}

namespace {

struct Relayed {
  std::string url;
  std::optional<std::string> text;  // absent: refused as too large
};

// Read with its length: a NUL inside the text must not cut it short.
std::optional<std::string> stringMember(JSCValue* record, const char* name) {
  auto value = adopt(jsc_value_object_get_property(record, name));
  // A missing property reads as undefined and so ends here too, like any other value that is not a
  // string.
  if (!jsc_value_is_string(value.get())) return std::nullopt;
  GBytesPtr bytes(jsc_value_to_string_as_bytes(value.get()));
  if (!bytes) return std::string();
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data ? data : "", data ? size : 0);
}

// The relay's record: {url, text} or {url, tooLarge: true}; nothing otherwise.
std::optional<Relayed> readRelayed(JSCValue* record) {
  if (!jsc_value_is_object(record)) return std::nullopt;
  auto url = stringMember(record, "url");
  // Given a length, the check also refuses a NUL inside the address, not only malformed UTF-8.
  if (!url || !g_utf8_validate(url->data(), static_cast<gssize>(url->size()), nullptr)) {
    return std::nullopt;
  }
  auto tooLarge = adopt(jsc_value_object_get_property(record, "tooLarge"));
  // Tested before the text, since a refusal record carries none and would otherwise be dropped as
  // malformed.
  if (jsc_value_is_boolean(tooLarge.get()) && jsc_value_to_boolean(tooLarge.get())) {
    return Relayed{std::move(*url), std::nullopt};
  }
  auto text = stringMember(record, "text");
  // A page can put any value into the event's detail. The relay's size check lets values other
  // than strings through, and they are dropped here.
  if (!text) return std::nullopt;
  // The relay counts UTF-8 as the conversion writes it; this holds the limit
  // should the two ever disagree.
  if (text->size() > kMaxCallBytes) return Relayed{std::move(*url), std::nullopt};
  return Relayed{std::move(*url), std::move(text)};
}

}  // namespace

void GtkShellWebView::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result) {
  auto relayed = readRelayed(webkit_javascript_result_get_js_value(result));
  if (!relayed) return;  // the channel carries text only
  // An absent text tells the handler that a call was made but refused for its size.
  spec_.ipcHandler(std::move(relayed->text), std::move(relayed->url));
}

void GtkShellWebView::onLoadChanged(WebKitWebView*, WebKitLoadEvent event) {
  // Before the commit a load can still be redirected or fail; from here on the view's address is
  // that of the new document.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view_.get());
  events_.raise(DocumentCommitted{spec_.label, uri ? uri : ""});
}

gboolean GtkShellWebView::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error) {
  const auto failure = networkFailureOf(error);
  // FALSE lets the engine go on with its own handling, as for a cancelled load.
  if (!uri || !failure) return FALSE;
  return reportLoadFailure(uri, *failure, error->message) ? TRUE : FALSE;
}

// When the shell answers, the engine goes no further with the load; the
// certificate is never accepted.
gboolean GtkShellWebView::onTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                      GTlsCertificateFlags) {
  if (!uri) return FALSE;
  return reportLoadFailure(uri, LoadFailure::Tls, "the certificate was rejected") ? TRUE : FALSE;
}

bool GtkShellWebView::reportLoadFailure(const char* uri, LoadFailure failure, std::string detail) {
  const ShellEvent event = LoadFailed(spec_.label, uri, failure, std::move(detail));
  events_.raise(event);
  // The answer is read as soon as raise() returns, because the engine waits for this signal's
  // result; a listener must answer during the call.
  return std::get<LoadFailed>(event).answered();
}

void GtkShellWebView::onWebProcessTerminated(WebKitWebView*,
                                             WebKitWebProcessTerminationReason reason) {
  // The flag tells a process ended through the API from one that crashed or ran out of its memory
  // limit.
  events_.raise(WebProcessGone{spec_.label, reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API});
}

std::string GtkShellWebView::url() const {
  assertUiThread();
  const char* uri = webkit_web_view_get_uri(view_.get());
  // The engine has no address before the first load; callers get an empty string then.
  return uri ? uri : "";
}

void GtkShellWebView::startLoading() {
  // The constructor loads nothing, so the owner decides when the first request goes out.
  load(spec_.url);
}

void GtkShellWebView::load(const std::string& url) {
  webkit_web_view_load_uri(view_.get(), url.c_str());
}

const SchemeHandler* GtkShellWebView::schemeHandler(std::string_view scheme) const {
  for (const auto& [name, handler] : spec_.schemes) {
    // Points into spec_, so it is valid only as long as this web view. The comparison is exact,
    // including case.
    if (name == scheme) return &handler;
  }
  return nullptr;
}

void GtkShellWebView::evaluateScript(const std::string& script) {
  if (!onUiThread()) {
    // The task carries its own copy of the script and calls this method again on the UI thread,
    // where it takes the path below. The view may be gone by then, hence the liveness check.
    postToMainContext([this, alive = liveness_.watch(), script] {
      if (alive.alive()) evaluateScript(script);
    });
    return;
  }
  // With no world name the script runs among the page's own scripts; with no callback its result
  // and errors are dropped.
  webkit_web_view_evaluate_javascript(view_.get(), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace vorn::shell::gtk
