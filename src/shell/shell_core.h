#pragma once
// The platform-neutral shell: the registry of windows and web views, the
// rules of their life (unique labels, close requests, the last window, hiding
// all), the recovery of lost pages, the worker pool and the one observer of
// shell events, over a Platform that renders and wires.

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/desktop/page_recovery.h"
#include "shell/platform.h"
#include "shell/shell.h"
#include "shell/worker_pool.h"

namespace vorn::shell {

class ShellCore : public Shell, private WindowEvents, private MenuEvents, private AppEvents {
 public:
  // Made on the thread that will run the loop, which becomes the UI thread.
  explicit ShellCore(std::unique_ptr<Platform> platform);
  ~ShellCore() override;
  ShellCore(const ShellCore&) = delete;
  ShellCore& operator=(const ShellCore&) = delete;

  void postToUi(std::function<void()> task) override;
  void postToWorker(std::function<void()> task) override;
  bool onUiThread() const override;
  bool loopRunning() const override;

  std::expected<Window*, ShellError> createWindow(WindowSpec window, WebViewSpec webview) override;
  std::expected<Window*, ShellError> createEmptyWindow(WindowSpec window) override;
  std::expected<WebView*, ShellError> createWebView(Window& window, WebViewSpec webview) override;
  Window* window(std::string_view label) override;
  WebView* webview(std::string_view label) override;
  std::vector<Window*> windows() override;

  void setObserver(ShellObserver observer) override;
  void quit() override;

  menu::MenuItemPtr setAppMenu(menu::MenuItemPtr menu) override;
  menu::MenuItemPtr appMenu() const override;
  menu::MenuItemPtr setWindowMenu(Window& window, menu::MenuItemPtr menu) override;
  menu::MenuItemPtr windowMenu(const Window& window) const override;
  void setWindowsMenu(menu::MenuItemPtr submenu) override;
  void setHelpMenu(menu::MenuItemPtr submenu) override;
  void popupMenu(Window& window, menu::MenuItemPtr menu,
                 std::optional<LogicalPosition> at) override;

  void setAllWindowsVisible(bool visible) override;
  void setAppTheme(std::optional<Theme> theme) override;
  std::vector<DataStoreId> dataStoreIdentifiers() override;
  std::expected<void, ShellError> removeDataStore(const DataStoreId& id) override;

  std::expected<int, ShellError> run(std::function<void()> onReady) override;

 private:
  // WindowEvents: what the platform's windows report.
  void closeRequested(Window& window) override;
  void windowDestroyed(Window& window) override;
  void webViewClosed(const std::string& label) override;
  void raise(const ShellEvent& event) override;
  void notify(const ShellEvent& event);
  // MenuEvents: standard items chosen in a window's menu bar.
  void standardAction(Window& window, menu::PredefinedAction action) override;
  // AppEvents: the program was started again; the network is back.
  void reopened(std::optional<std::string> link) override;
  void networkAvailable() override;
  void itemActivated(Window& window, const menu::MenuItemPtr& item) override;
  // Shows the window's own menu, or else the application menu.
  void showMenuOf(Window& window);
  MenuBar barFor(const menu::MenuItemPtr& menu) const;

  std::expected<Window*, ShellError> addWindow(WindowSpec spec, std::optional<WebViewSpec> first);
  std::expected<void, ShellError> labelFree(LabelKind kind, const std::string& label);
  void endLoop();

  std::unique_ptr<Platform> platform_;  // first in, last out: windows are its
  std::unique_ptr<WorkerPool> workers_;
  PageRecovery recovery_;
  std::atomic<bool> running_{false};
  bool exited_ = false;
  ShellObserver observer_;
  std::set<std::string> hiddenByApp_;
  menu::MenuItemPtr appMenu_;
  std::map<std::string, menu::MenuItemPtr, std::less<>> windowMenus_;  // by window label
  menu::MenuItemPtr windowsMenu_;  // registered; else the submenu with the fixed id
  menu::MenuItemPtr helpMenu_;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Window>> retired_;  // gone, freed from the loop
};

}  // namespace vorn::shell
