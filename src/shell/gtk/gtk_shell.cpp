#include "shell/gtk/gtk_shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "shell/gtk/dark_preference.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/gtk_web_view.h"
#include "shell/gtk/gtk_window.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/scheme_exchange.h"
#include "shell/gtk/web_context.h"
#include "shell/ui_thread.h"
#include "shell/worker_pool.h"

namespace vorn::shell::gtk {
namespace {

constexpr std::size_t kWorkerThreads = 4;

std::string alreadyExists(std::string_view kind, std::string_view label) {
  return "a " + std::string(kind) + " with label `" + std::string(label) + "` already exists";
}

std::string formatStoreId(const DataStoreId& id) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[id[i] >> 4];
    out += kHex[id[i] & 0xf];
  }
  return out;
}

class GtkShell : public Shell {
 public:
  GtkShell(ShellSettings settings, GtkShellOptions options)
      : settings_(std::move(settings)),
        options_(std::move(options)),
        workers_(std::make_unique<WorkerPool>(kWorkerThreads)) {
    claimUiThread();
  }

  ~GtkShell() override {
    // Let queued work finish before the windows it may refer to go away.
    workers_.reset();
    windows_.clear();
    retired_.clear();
  }

  void postToUi(std::function<void()> task) override { postToMainContext(std::move(task)); }
  void postToWorker(std::function<void()> task) override { workers_->post(std::move(task)); }
  bool onUiThread() const override { return shell::onUiThread(); }
  bool loopRunning() const override { return running_.load(); }

  std::expected<Window*, std::string> createWindow(WindowSpec windowSpec,
                                                   WebViewSpec webviewSpec) override {
    assertUiThread();
    if (!context_) return std::unexpected("the event loop is not running");
    if (window(windowSpec.label)) return std::unexpected(alreadyExists("window", windowSpec.label));
    if (webview(webviewSpec.label)) {
      return std::unexpected(alreadyExists("webview", webviewSpec.label));
    }
    for (const auto& [scheme, handler] : webviewSpec.schemes) registerScheme(scheme);

    auto created = makeWindow(windowSpec);
    auto view =
        std::make_unique<GtkShellWebView>(context_.get(), std::move(webviewSpec), windowSpec.label);
    GtkShellWebView* viewRef = view.get();
    created->host(std::move(view));
    created->present();
    viewRef->startLoading();
    windows_.push_back(std::move(created));
    return windows_.back().get();
  }

  std::expected<Window*, std::string> createEmptyWindow(WindowSpec windowSpec) override {
    assertUiThread();
    if (!context_) return std::unexpected("the event loop is not running");
    if (window(windowSpec.label)) return std::unexpected(alreadyExists("window", windowSpec.label));
    auto created = makeWindow(windowSpec);
    created->present();
    windows_.push_back(std::move(created));
    return windows_.back().get();
  }

  std::expected<WebView*, std::string> createWebView(Window& host,
                                                     WebViewSpec webviewSpec) override {
    assertUiThread();
    if (!context_) return std::unexpected("the event loop is not running");
    if (webview(webviewSpec.label)) {
      return std::unexpected(alreadyExists("webview", webviewSpec.label));
    }
    for (const auto& [scheme, handler] : webviewSpec.schemes) registerScheme(scheme);
    auto& window = static_cast<GtkShellWindow&>(host);
    auto view =
        std::make_unique<GtkShellWebView>(context_.get(), std::move(webviewSpec), window.label());
    GtkShellWebView* viewRef = view.get();
    window.host(std::move(view));
    viewRef->startLoading();
    return viewRef;
  }

  Window* window(std::string_view label) override {
    assertUiThread();
    for (auto& window : windows_) {
      if (window->label() == label) return window.get();
    }
    return nullptr;
  }

  WebView* webview(std::string_view label) override {
    assertUiThread();
    for (auto& window : windows_) {
      for (auto& view : window->hosted()) {
        if (view->label() == label) return view.get();
      }
    }
    return nullptr;
  }

  std::vector<Window*> windows() override {
    assertUiThread();
    std::vector<Window*> out;
    for (auto& window : windows_) out.push_back(window.get());
    return out;
  }

  void setWebViewDestroyedHandler(std::function<void(const std::string&)> handler) override {
    webviewDestroyed_ = std::move(handler);
  }
  void setExitHandler(std::function<void()> handler) override { exitHandler_ = std::move(handler); }
  void quit() override {
    assertUiThread();
    endLoop();
  }

  void setCloseRequestedHandler(std::function<bool(const std::string&)> handler) override {
    closeRequested_ = std::move(handler);
  }

  void setAllWindowsVisible(bool visible) override {
    assertUiThread();
    if (!visible) {
      for (auto& window : windows_) {
        if (gtk_widget_get_visible(GTK_WIDGET(window->gtkWindow()))) {
          gtk_widget_hide(GTK_WIDGET(window->gtkWindow()));
          hiddenByApp_.insert(window->label());
        }
      }
      return;
    }
    for (auto& window : windows_) {
      if (hiddenByApp_.contains(window->label())) gtk_window_present(window->gtkWindow());
    }
    hiddenByApp_.clear();
  }

  void setAppTheme(std::optional<Theme> theme) override {
    assertUiThread();
    applyDarkPreference(theme);
  }

  // Every web view here uses the one persistent store of the application,
  // which has no identifier; there are no identified stores to list.
  std::vector<DataStoreId> dataStoreIdentifiers() override { return {}; }

  std::expected<void, std::string> removeDataStore(const DataStoreId& id) override {
    return std::unexpected("no data store with identifier " + formatStoreId(id));
  }

  std::expected<int, std::string> run(std::function<void()> onReady) override {
    if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open the display");
    auto context = createWebContext(settings_.identifier, options_.trustedCertificates);
    if (!context) return std::unexpected(context.error());
    context_ = std::move(*context);
    g_set_application_name(settings_.appName.c_str());

    running_ = true;
    postToMainContext(std::move(onReady));
    gtk_main();
    running_ = false;
    return 0;
  }

 private:
  void registerScheme(const std::string& scheme) {
    if (!registeredSchemes_.insert(scheme).second) return;
    markSchemeSecure(context_.get(), scheme);
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), onSchemeRequest, this,
                                           nullptr);
  }

  // The engine registers schemes per context, so requests of every web view
  // arrive here; each goes to the handler of the view it came from.
  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
    GtkShellWebView* view = GtkShellWebView::from(webkit_uri_scheme_request_get_web_view(request));
    const char* scheme = webkit_uri_scheme_request_get_scheme(request);
    const SchemeHandler* handler = view ? view->schemeHandler(scheme) : nullptr;
    if (!handler || !*handler) {
      refuseSchemeRequest(request, std::string("no handler for ") + scheme);
      return;
    }
    (*handler)(readSchemeRequest(request, view->label()), makeSchemeResponder(request));
  }

  std::unique_ptr<GtkShellWindow> makeWindow(const WindowSpec& windowSpec) {
    return std::make_unique<GtkShellWindow>(
        windowSpec, settings_.defaultIcon,
        GtkShellWindow::Hooks{
            .closeRequested = [this](GtkShellWindow& w) { handleCloseRequest(w); },
            .destroyed = [this](GtkShellWindow& w) { handleWindowDestroyed(w); },
            .webviewClosed =
                [this](const std::string& label) {
                  if (webviewDestroyed_) webviewDestroyed_(label);
                },
        });
  }

  // Every way of asking a window to close ends here.
  void handleCloseRequest(GtkShellWindow& window) {
    if (closeRequested_ && !closeRequested_(window.label())) return;
    window.destroy();
  }

  void handleWindowDestroyed(GtkShellWindow& window) {
    if (webviewDestroyed_) {
      for (auto& view : window.hosted()) webviewDestroyed_(view->label());
    }
    auto it = std::ranges::find_if(windows_, [&](auto& w) { return w.get() == &window; });
    if (it != windows_.end()) {
      // The record may still be on the call stack (destroy() from a command),
      // so it is freed from the loop, not here.
      retired_.push_back(std::move(*it));
      windows_.erase(it);
      postToMainContext([this] { retired_.clear(); });
    }
    if (windows_.empty()) endLoop();
  }

  void endLoop() {
    if (exited_) return;
    exited_ = true;
    if (exitHandler_) exitHandler_();
    gtk_main_quit();
  }

  ShellSettings settings_;
  GtkShellOptions options_;
  std::unique_ptr<WorkerPool> workers_;
  std::atomic<bool> running_{false};
  bool exited_ = false;
  GObjectPtr<WebKitWebContext> context_;
  std::set<std::string> registeredSchemes_;
  std::set<std::string> hiddenByApp_;
  std::vector<std::unique_ptr<GtkShellWindow>> windows_;
  std::vector<std::unique_ptr<GtkShellWindow>> retired_;
  std::function<void(const std::string&)> webviewDestroyed_;
  std::function<void()> exitHandler_;
  std::function<bool(const std::string&)> closeRequested_;
};

}  // namespace

std::unique_ptr<Shell> createGtkShell(ShellSettings settings, GtkShellOptions options) {
  return std::make_unique<GtkShell>(std::move(settings), std::move(options));
}

}  // namespace vorn::shell::gtk
