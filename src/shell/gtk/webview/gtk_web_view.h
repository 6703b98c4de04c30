#pragma once
// One WebKitGTK web view with its scripts, schemes and "ipc" message handler.

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/gtk/desktop/gtk_navigation_policy.h"
#include "shell/gtk/desktop/gtk_new_window_policy.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/permissions/gtk_notification_clicks.h"
#include "shell/gtk/permissions/gtk_permission_requests.h"
#include "shell/gtk/webview/gtk_context_menu.h"
#include "shell/gtk/webview/side_buttons.h"
#include "shell/gtk/window/gtk_file_drop.h"
#include "shell/liveness.h"
#include "shell/platform.h"
#include "shell/shell.h"

namespace vorn::shell::gtk {

class GtkShellWebView : public WebView {
 public:
  // `events` hears what happens to the page and its engine process;
  // `permissions` answers the page's permission requests.
  GtkShellWebView(WebKitWebContext* context, WebViewSpec spec, std::string windowLabel,
                  WindowEvents& events, PermissionPolicy& permissions);
  ~GtkShellWebView() override;
  GtkShellWebView(const GtkShellWebView&) = delete;
  GtkShellWebView& operator=(const GtkShellWebView&) = delete;

  const std::string& label() const override { return spec_.label; }
  std::string windowLabel() const override { return windowLabel_; }
  std::string url() const override;
  void load(const std::string& url) override;
  void evaluateScript(const std::string& script) override;

  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  const WebViewSpec& spec() const { return spec_; }
  // The handler this web view gave for `scheme`, or nullptr.
  const SchemeHandler* schemeHandler(std::string_view scheme) const;
  void startLoading();

  // The shell's web view behind an engine view, or nullptr once it is gone.
  static GtkShellWebView* from(WebKitWebView* view);

  // Web view operations (gtk_web_view_ops.cpp).
  LogicalRect bounds() override;
  bool fillsWindow() override;
  void setVisible(bool visible) override;
  void focus() override;
  void print() override;
  void setSize(LogicalSize size) override;
  void setPosition(LogicalPosition position) override;
  void setAutoResize(bool on) override;
  void setZoom(double factor) override;
  void setBackgroundColor(std::optional<Color> color) override;
  void clearBrowsingData() override;
  void close() override;

  void setWindowLabel(std::string label) { windowLabel_ = std::move(label); }
  // Scales a placed web view with its window when auto-resize is on.
  void followWindowResize(int oldWidth, int oldHeight, int newWidth, int newHeight);

 private:
  // Moves the web view to `placed` inside its window, out of the filling place.
  void placeAt(LogicalRect placed);
  void addUserScripts(WebKitUserContentManager* scripts) const;
  void connectMessageHandler(WebKitUserContentManager* scripts);
  void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result);
  void onLoadChanged(WebKitWebView*, WebKitLoadEvent event);
  gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error);
  gboolean onTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags);
  // True when the shell answered the failure with a page of its own.
  bool reportLoadFailure(const char* uri, LoadFailure failure, std::string detail);
  void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason);
  // The schemes this view serves itself.
  std::vector<std::string> ownSchemes() const;

  WebViewSpec spec_;
  std::string windowLabel_;
  WindowEvents& events_;
  GObjectPtr<WebKitWebView> view_;
  std::unique_ptr<SideButtons> sideButtons_;
  std::unique_ptr<FileDropTarget> fileDrop_;
  std::unique_ptr<NewWindowPolicy> newWindows_;
  std::unique_ptr<NavigationPolicy> navigations_;
  std::unique_ptr<AppContextMenu> contextMenu_;
  std::unique_ptr<PermissionRequests> permissions_;
  std::unique_ptr<NotificationClicks> notificationClicks_;
  bool autoResize_ = false;
  Liveness liveness_;  // for tasks queued on the loop
};

}  // namespace vorn::shell::gtk
