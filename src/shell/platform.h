#pragma once
// The seam between the shell core and one desktop platform. A backend only
// renders and wires: it makes native windows and web views, runs the event
// loop and reports what the user and the engine did. Every rule (labels,
// closing, the last window, hiding all, the workers) is the core's.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/menu_host.h"
#include "shell/shell.h"
#include "shell/shell_error.h"
#include "shell/shell_event.h"

namespace vorn::shell {

// The core, as a backend's windows see it. UI thread.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // The user asked to close the window (close button, window manager, or
  // Window::requestClose): the core decides whether it is destroyed.
  virtual void closeRequested(Window& window) = 0;
  // The native window is gone; it still lists the web views it held.
  virtual void windowDestroyed(Window& window) = 0;
  // One web view went while its window stays.
  virtual void webViewClosed(const std::string& label) = 0;
  // Anything else the platform saw (resize, focus, a page that failed to
  // load, ...). Observers may answer the event before this returns.
  virtual void raise(const ShellEvent& event) = 0;
};

// The core, as the application as a whole is seen by the desktop. UI thread.
class AppEvents {
 public:
  virtual ~AppEvents() = default;
  // The program was started again while it runs (or the desktop asked it
  // back): the user wants to see it, and at `link` when the start named one.
  virtual void reopened(std::optional<std::string> link) = 0;
  // The desktop reports a network connection (again).
  virtual void networkAvailable() = 0;
};

// A task the platform runs once, later, on the UI thread. Dropping the
// handle before then cancels it.
class Timer {
 public:
  virtual ~Timer() = default;
};

// Whether this process is the program's one running instance.
enum class InstanceClaim {
  Claimed,        // it is (or the desktop cannot tell, and it runs alone)
  HandedToOther,  // another instance runs and was asked to come forward
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Any thread. The task runs later on the UI thread, never inside this call.
  virtual void postToUi(std::function<void()> task) = 0;

  // Opens the display and prepares the engine, before the loop runs. `app`
  // hears from then on what the desktop says about the whole application.
  virtual std::expected<void, ShellError> setUp(AppEvents& app) = 0;
  // After setUp(), before the loop: registers this process as the running
  // instance, or hands over to the one that is (with the start's link, see
  // ShellSettings).
  virtual InstanceClaim claimInstance() = 0;
  // Runs the event loop on the calling thread until quitLoop(); `onReady`
  // runs once inside it.
  virtual void runLoop(std::function<void()> onReady) = 0;
  virtual void quitLoop() = 0;
  // UI thread. Runs `task` on the UI thread once `delay` has passed.
  virtual std::unique_ptr<Timer> startTimer(std::chrono::milliseconds delay,
                                            std::function<void()> task) = 0;

  // UI thread, after setUp(). A native window as `spec` asks, holding the
  // web view `first` when given, shown as `spec` asks and loading. The
  // core has checked the labels.
  virtual std::expected<std::unique_ptr<Window>, ShellError> createWindow(
      const WindowSpec& spec, std::optional<WebViewSpec> first, WindowEvents& events) = 0;
  // A web view added to a window this platform made, placed as its WebViewSpec asks.
  virtual std::expected<WebView*, ShellError> createWebView(Window& window, WebViewSpec spec) = 0;

  // Application-wide, UI thread.
  virtual void setAppTheme(std::optional<Theme> theme) = 0;
  virtual std::vector<DataStoreId> dataStoreIdentifiers() = 0;
  virtual std::expected<void, ShellError> removeDataStore(const DataStoreId& id) = 0;

  // The platform's menus; null where it shows none.
  virtual MenuHost* menuHost() { return nullptr; }
};

}  // namespace vorn::shell
