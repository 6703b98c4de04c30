/*
 * Wraps one WebKitGTK web view: start-up scripts, a text channel from page to program, scheme
 * handlers and script evaluation, set up from the spec held in spec_. The constructor fills the
 * content manager first and then builds the widget around it; the address loads only when
 * startLoading is called. The object stores itself on the widget, so callbacks that know only the
 * WebKitWebView get back to it through from(). Scripts handed in on another thread are passed on
 * to the UI thread.
 */
#include "shell/gtk/gtk_web_view.h"

#include "shell/gtk/main_context_task.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kSelfKey = "vorn-shell-webview";
// Pages post to this name. The detail in the script-message-received signal below spells it out
// again, so the two must change together.
constexpr const char* kMessageHandler = "ipc";

WebKitSettings* makeSettings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return settings;
}

}  // namespace

GtkShellWebView::GtkShellWebView(WebKitWebContext* context, WebViewSpec spec,
                                 std::string windowLabel, std::thread::id uiThread)
    : spec_(std::move(spec)), windowLabel_(std::move(windowLabel)), uiThread_(uiThread) {
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  addUserScripts(scripts);
  connectMessageHandler(scripts);
  WebKitSettings* settings = makeSettings();
  // The content manager must be given at construction: the engine reads it
  // once when it sets up the page.
  view_ =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", scripts, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(scripts);
  // A new widget's reference is floating; sinking it makes it ours, so the view outlives removal
  // from its container until the destructor lets go.
  g_object_ref_sink(view_);
  g_object_set_data(G_OBJECT(view_), kSelfKey, this);
  sideButtons_ = std::make_unique<SideButtons>(view_);
}

GtkShellWebView::~GtkShellWebView() {
  sideButtons_.reset();
  // Others may still hold the widget: from() must then find null, and no signal may reach this
  // object.
  g_object_set_data(G_OBJECT(view_), kSelfKey, nullptr);
  WebKitUserContentManager* scripts = webkit_web_view_get_user_content_manager(view_);
  g_signal_handlers_disconnect_by_data(scripts, this);
  g_object_unref(view_);
}

GtkShellWebView* GtkShellWebView::from(WebKitWebView* view) {
  if (!view) return nullptr;
  return static_cast<GtkShellWebView*>(g_object_get_data(G_OBJECT(view), kSelfKey));
}

void GtkShellWebView::addUserScripts(WebKitUserContentManager* scripts) const {
  for (const auto& script : spec_.initScripts) {
    WebKitUserScript* userScript =
        webkit_user_script_new(script.source.c_str(),
                               script.mainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                    : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts, userScript);
    webkit_user_script_unref(userScript);
  }
}

void GtkShellWebView::connectMessageHandler(WebKitUserContentManager* scripts) {
  if (!spec_.ipcHandler) return;
  // Connect before registering so no message can slip in between.
  g_signal_connect(scripts, "script-message-received::ipc", G_CALLBACK(onScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler(scripts, kMessageHandler);
}

void GtkShellWebView::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                      gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;  // the channel carries text only
  gchar* text = jsc_value_to_string(value);
  std::string message(text);
  g_free(text);
  self->spec_.ipcHandler(std::move(message), self->url());
}

std::string GtkShellWebView::url() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri ? uri : "";
}

void GtkShellWebView::startLoading() {
  webkit_web_view_load_uri(view_, spec_.url.c_str());
}

// The result points into spec_ and lasts as long as this view. Null means the spec has no such
// scheme; a found handler may still be empty, which the caller has to check.
const SchemeHandler* GtkShellWebView::schemeHandler(std::string_view scheme) const {
  for (const auto& [name, handler] : spec_.schemes) {
    if (name == scheme) return &handler;
  }
  return nullptr;
}

void GtkShellWebView::evaluateScript(const std::string& script) {
  if (std::this_thread::get_id() != uiThread_) {
    // The script is copied into the task, which runs later; the token is checked then, since the
    // view may be gone by that time.
    postToMainContext([this, alive = std::weak_ptr<int>(alive_), script] {
      if (!alive.expired()) evaluateScript(script);
    });
    return;
  }
  // Without a callback the result and any script error are dropped.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vorn::shell::gtk
