#include "shell/gtk/gtk_shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <set>

#include "shell/gtk/dark_preference.h"
#include "shell/gtk/desktop/accessibility_bus.h"
#include "shell/gtk/desktop/application_accessible.h"
#include "shell/gtk/desktop/desktop_colour_scheme.h"
#include "shell/gtk/desktop/gtk_session_end.h"
#include "shell/gtk/desktop/launcher_entry.h"
#include "shell/gtk/desktop/network_watch.h"
#include "shell/gtk/desktop/single_instance.h"
#include "shell/gtk/downloads/gtk_downloads.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/main_context_task.h"
#include "shell/gtk/menu/gtk_menu_bar.h"
#include "shell/gtk/permissions/gtk_permission_requests.h"
#include "shell/gtk/webview/gtk_web_view.h"
#include "shell/gtk/webview/scheme_exchange.h"
#include "shell/gtk/webview/web_context.h"
#include "shell/gtk/window/gtk_window.h"
#include "shell/platform.h"
#include "shell/shell_core.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {
namespace {

// GTK 3 reads the launcher's startup id only from DESKTOP_STARTUP_ID (and
// sends it on to a running instance); launchers on Wayland may give only the
// activation token, which serves there in its place.
void takeActivationTokenAsStartupId() {
  const char* token = g_getenv("XDG_ACTIVATION_TOKEN");
  if (token && *token && !g_getenv("DESKTOP_STARTUP_ID")) {
    g_setenv("DESKTOP_STARTUP_ID", token, TRUE);
  }
  g_unsetenv("XDG_ACTIVATION_TOKEN");  // meant for this process, not its children
}

// GTK 3 and WebKitGTK under the shell core: windows, web views and the one
// web context they share.
class GtkPlatform : public Platform {
 public:
  GtkPlatform(ShellSettings settings, GtkShellOptions options)
      : settings_(std::move(settings)),
        options_(std::move(options)),
        instance_(settings_.identifier) {}

  void postToUi(std::function<void()> task) override { postToMainContext(std::move(task)); }

  std::expected<void, ShellError> setUp(AppEvents& app) override {
    app_ = &app;
    // Windows take their class from the program name: the application id,
    // which is also the desktop entry's name, so docks match the two.
    g_set_prgname(settings_.identifier.c_str());
    leaveOutUnreachableAccessibilityBus();
    takeActivationTokenAsStartupId();
    if (!gtk_init_check(nullptr, nullptr)) {
      return std::unexpected(PlatformFailure{"cannot open the display"});
    }
    colourScheme_ = std::make_unique<DesktopColourScheme>(followColourScheme);
    auto context = createWebContext(settings_.identifier, options_.trustedCertificates);
    if (!context) return std::unexpected(PlatformFailure{std::move(context.error())});
    context_ = std::move(*context);
    permissions_ = makePermissionPolicy();
    offerRememberedNotifications(context_.get(), *permissions_);
    downloads_ = std::make_unique<Downloads>(context_.get());
    gdk_set_program_class(settings_.identifier.c_str());
    g_set_application_name(settings_.appName.c_str());
    nameApplicationAccessible();
    LauncherEntry::instance().applicationId = settings_.identifier;
    quitOnSessionEndSignals([this] {
      if (shell_) shell_->quit();
    });
    network_ = std::make_unique<NetworkWatch>([&app] { app.networkAvailable(); });
    return {};
  }

  InstanceClaim claimInstance() override {
    return instance_.claim(
        [this](std::optional<std::string> link) { app_->reopened(std::move(link)); },
        settings_.startLink);
  }

  void runLoop(std::function<void()> onReady) override {
    postToMainContext(std::move(onReady));
    gtk_main();
  }

  void quitLoop() override { gtk_main_quit(); }

  std::unique_ptr<Timer> startTimer(std::chrono::milliseconds delay,
                                    std::function<void()> task) override {
    return startMainContextTimer(delay, std::move(task));
  }

  // The shell over this platform, which the session's end quits.
  void setShell(Shell* shell) { shell_ = shell; }

  std::expected<std::unique_ptr<Window>, ShellError> createWindow(const WindowSpec& spec,
                                                                  std::optional<WebViewSpec> first,
                                                                  WindowEvents& events) override {
    assertUiThread();
    auto window = std::make_unique<GtkShellWindow>(spec, settings_.defaultIcon, events);
    instance_.addWindow(window->gtkWindow());
    GtkShellWebView* view =
        first ? window->host(makeWebView(std::move(*first), spec.label, events)) : nullptr;
    // The engine's web process starts with the load; the window's first
    // layout can run while it does.
    if (view) view->startLoading();
    window->present();
    return window;
  }

  std::expected<WebView*, ShellError> createWebView(Window& host, WebViewSpec spec) override {
    assertUiThread();
    auto& window = static_cast<GtkShellWindow&>(host);
    GtkShellWebView* view =
        window.host(makeWebView(std::move(spec), window.label(), window.events()));
    view->startLoading();
    return view;
  }

  void setAppTheme(std::optional<Theme> theme) override { applyDarkPreference(theme); }

  // Every web view here uses the one persistent store of the application,
  // which has no identifier; there are no identified stores to list.
  std::vector<DataStoreId> dataStoreIdentifiers() override { return {}; }

  std::expected<void, ShellError> removeDataStore(const DataStoreId& id) override {
    return std::unexpected(UnknownDataStore{id});
  }

  MenuHost* menuHost() override { return &menus_; }

 private:
  std::unique_ptr<GtkShellWebView> makeWebView(WebViewSpec spec, const std::string& windowLabel,
                                               WindowEvents& events) {
    for (const auto& [scheme, handler] : spec.schemes) registerScheme(scheme);
    return std::make_unique<GtkShellWebView>(context_.get(), std::move(spec), windowLabel, events,
                                             *permissions_);
  }

  // Remembered answers live beside the site data, in the application's data folder.
  std::unique_ptr<PermissionPolicy> makePermissionPolicy() const {
    std::string file = takeString(g_build_filename(
        g_get_user_data_dir(), settings_.identifier.c_str(), "permissions.json", nullptr));
    return std::make_unique<PermissionPolicy>(
        settings_.admitsPage, PermissionStore(std::move(file)), [](const std::string& problem) {
          std::fprintf(stderr, "[VORN desktop] %s\n", problem.c_str());
        });
  }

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

  ShellSettings settings_;
  GtkShellOptions options_;
  // Outlives the context, whose signals use it.
  std::unique_ptr<PermissionPolicy> permissions_;
  GObjectPtr<WebKitWebContext> context_;
  std::unique_ptr<Downloads> downloads_;  // goes before the context
  std::unique_ptr<DesktopColourScheme> colourScheme_;
  Shell* shell_ = nullptr;
  AppEvents* app_ = nullptr;
  std::unique_ptr<NetworkWatch> network_;
  std::set<std::string> registeredSchemes_;
  GtkMenuHost menus_;
  SingleInstance instance_;
};

}  // namespace

std::unique_ptr<Shell> createGtkShell(ShellSettings settings, GtkShellOptions options) {
  auto platform = std::make_unique<GtkPlatform>(std::move(settings), std::move(options));
  GtkPlatform* gtkPlatform = platform.get();
  auto shell = std::make_unique<ShellCore>(std::move(platform));
  gtkPlatform->setShell(shell.get());
  return shell;
}

}  // namespace vorn::shell::gtk
