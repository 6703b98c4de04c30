#pragma once
// The window-shell interface: what the program needs from a desktop platform.
// Backends live in sub-folders (gtk/); nothing here names a platform type.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/call_limit.h"
#include "shell/menu/menu_item.h"
#include "shell/scheme.h"
#include "shell/shell_error.h"
#include "shell/shell_event.h"
#include "shell/types.h"
#include "shell/window_ops.h"

namespace vorn::shell {

// Receives a text posted to the web view's "ipc" message handler, with the
// address of the document that posted it (always the top frame's). The text
// is absent when it was longer than kMaxCallBytes: it was refused unread.
using ScriptMessageHandler =
    std::function<void(std::optional<std::string> text, std::string pageUrl)>;

// The top frame of a page posts to the "ipc" message handler by dispatching a
// CustomEvent of this type on its own window, the text as `detail`. The
// backend keeps the handler where no page script reaches it and relays these
// events from the top frame only: frames of other origins cannot dispatch
// events on the top window, so sub-frames never reach the handler.
inline constexpr std::string_view kScriptMessageEvent = "kovra-ipc-message";

struct WebViewSpec {
  std::string label;
  std::string url;                      // the initial address, loaded as given
  std::vector<InitScript> initScripts;  // in injection order
  std::vector<std::pair<std::string, SchemeHandler>> schemes;  // scheme name -> handler
  ScriptMessageHandler ipcHandler;                             // empty: none registered
  // Whether one of `schemes` serves the shell's own pages (desktop/built_in_page.h),
  // which then stand in for pages that cannot be shown.
  bool builtInPages = false;
  // Placement inside a shared window; absent: the web view fills its window.
  std::optional<LogicalPosition> position;
  std::optional<LogicalSize> size;
};

struct WindowSpec {
  std::string label;
  std::string title;
  LogicalSize innerSize{800, 600};
  std::optional<LogicalPosition> position;  // absent: centred on the screen
  bool resizable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  std::optional<RgbaImage> icon;  // absent: the shell's default icon
};

class WebView : public WebViewOps {
 public:
  virtual ~WebView() = default;
  virtual const std::string& label() const = 0;
  // The label of the window that hosts the web view now.
  virtual std::string windowLabel() const = 0;
  virtual std::string url() const = 0;
  // Loads `url` into the main frame in place of the page shown.
  virtual void load(const std::string& url) = 0;
  // Runs a script in the main frame; failures are ignored.
  virtual void evaluateScript(const std::string& script) = 0;
};

class Window : public WindowOps {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual std::vector<WebView*> webviews() = 0;
  // Destroys the window at once.
  virtual void destroy() = 0;
  // Asks the window to close as the user's close button does: the shell's
  // observer decides whether it is destroyed (see CloseRequested).
  virtual void requestClose() = 0;
};

// Settings the backend needs before the first window exists.
struct ShellSettings {
  std::string identifier;  // names the per-application data folders
  std::string appName;
  std::string appVersion;
  std::optional<RgbaImage> defaultIcon;
  // Whether a page at this address may ask the user for permissions
  // (location, notifications, camera, ...). Empty: no page may; every
  // request is denied without a question.
  std::function<bool(std::string_view pageUrl)> admitsPage;
  // The link this start was given. When another instance of the program
  // runs, it goes there (see LinkReceived) and this start ends.
  std::optional<std::string> startLink;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Any thread.
  virtual void postToUi(std::function<void()> task) = 0;
  virtual void postToWorker(std::function<void()> task) = 0;
  virtual bool onUiThread() const = 0;
  // False once the event loop has ended; posted UI tasks then never run.
  virtual bool loopRunning() const = 0;

  // UI thread only. Labels are unique among windows and among web views.
  virtual std::expected<Window*, ShellError> createWindow(WindowSpec window,
                                                          WebViewSpec webview) = 0;
  virtual Window* window(std::string_view label) = 0;
  virtual WebView* webview(std::string_view label) = 0;
  virtual std::vector<Window*> windows() = 0;
  // A window without a web view; pages add web views to it later.
  virtual std::expected<Window*, ShellError> createEmptyWindow(WindowSpec window) = 0;
  // Adds a web view to an existing window, placed as its WebViewSpec asks.
  virtual std::expected<WebView*, ShellError> createWebView(Window& window,
                                                            WebViewSpec webview) = 0;

  // The one receiver of shell events, set before run(); called on the UI
  // thread. Without one, close requests destroy their windows.
  virtual void setObserver(ShellObserver observer) = 0;
  // Ends the application as the Quit action does: windows are not asked,
  // Exiting is raised, and run() returns 0. UI thread.
  virtual void quit() = 0;

  // UI thread only. Makes `menu` (a Menu) the application menu, shown by
  // every window that has no menu of its own, and answers the one before
  // (null at first). Its submenus with the window and help menu ids become
  // the window and help menus.
  virtual menu::MenuItemPtr setAppMenu(menu::MenuItemPtr menu) = 0;
  virtual menu::MenuItemPtr appMenu() const = 0;
  // UI thread only. Makes `menu` (a Menu) the menu bar of `window` alone,
  // in place of the application menu, and answers the window's own menu
  // before (null when it showed the application menu).
  virtual menu::MenuItemPtr setWindowMenu(Window& window, menu::MenuItemPtr menu) = 0;
  virtual menu::MenuItemPtr windowMenu(const Window& window) const = 0;
  // UI thread only. Registers the submenu that lists the open windows, and
  // the application's help submenu, for every menu bar that holds them.
  virtual void setWindowsMenu(menu::MenuItemPtr submenu) = 0;
  virtual void setHelpMenu(menu::MenuItemPtr submenu) = 0;
  // UI thread only. Shows `menu` (a Menu or Submenu) as a context menu over
  // `window`, at `at` (logical pixels from the top-left of its content) or
  // at the mouse.
  virtual void popupMenu(Window& window, menu::MenuItemPtr menu,
                         std::optional<LogicalPosition> at) = 0;

  // UI thread only. Application-wide controls.
  // False hides every visible window; true shows again the windows hidden
  // that way.
  virtual void setAllWindowsVisible(bool visible) = 0;
  // Forces the application theme; nullopt follows the system.
  virtual void setAppTheme(std::optional<Theme> theme) = 0;
  // The stores of web view data (cookies, storage, caches) in use.
  virtual std::vector<DataStoreId> dataStoreIdentifiers() = 0;
  // Deletes one store; fails for an unknown store or with the platform's
  // reason (for example while a web view still uses it).
  virtual std::expected<void, ShellError> removeDataStore(const DataStoreId& id) = 0;

  // Runs the event loop on the calling (main) thread. `onReady` runs once when
  // the loop is ready. Returns the exit status when the loop ends, or an error
  // when the shell cannot set itself up.
  virtual std::expected<int, ShellError> run(std::function<void()> onReady) = 0;
};

}  // namespace vorn::shell
