#pragma once
// What happens to windows and web views, as one typed event. The shell hands
// every event to its one observer on the UI thread. Sizes and positions are
// in device pixels, as pages see them.

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/menu/menu_item.h"
#include "shell/types.h"

namespace vorn::shell {

struct Resized {
  std::string window;
  PhysicalSize size;  // the content area
};

struct Moved {
  std::string window;
  PhysicalPosition position;  // the outer top-left corner
};

struct Focused {
  std::string window;
};

struct Blurred {
  std::string window;
};

struct ScaleChanged {
  std::string window;
  double scaleFactor = 1;
  PhysicalSize size;  // the content area at the new scale
};

struct ThemeChanged {
  std::string window;
  Theme theme = Theme::Light;
};

enum class DragPhase { Enter, Over, Drop, Leave };

// Files dragged over a window or dropped on it.
struct DragDrop {
  std::string window;
  DragPhase phase = DragPhase::Enter;
  std::vector<std::string> paths;  // empty for Over and Leave
  PhysicalPosition position;       // inside the window; zero for Leave
};

// The user asked to close a window (close button, window manager, or
// Window::requestClose). The window is destroyed unless the observer calls
// keepOpen().
class CloseRequested {
 public:
  explicit CloseRequested(std::string window) : window(std::move(window)) {}
  std::string window;
  void keepOpen() const { keptOpen_ = true; }
  bool keptOpen() const { return keptOpen_; }

 private:
  mutable bool keptOpen_ = false;
};

// A window is gone; its web views were reported gone just before.
struct WindowDestroyed {
  std::string window;
};

// A web view went away (its window closed, or it was closed itself).
struct WebViewDestroyed {
  std::string webview;
};

// A window was made; its first web view, if any, is reported next.
struct WindowCreated {
  std::string window;
};

// A web view was attached to a window.
struct WebViewCreated {
  std::string webview;
};

// A web view's main frame committed a new document (navigation or reload):
// what the page before it held is gone.
struct DocumentCommitted {
  std::string webview;
  std::string url{};  // of the new document
};

// Why a main frame could not be loaded, as far as the network goes.
enum class LoadFailure {
  NameNotResolved,
  ConnectionRefused,
  TimedOut,
  NetworkUnreachable,
  Tls,
  ConnectionFailed,
};

// A web view's main frame could not load `url` for a network reason;
// `detail` is the platform's own account of it. Unless an observer calls
// answer(), the engine goes on to show its own error page.
class LoadFailed {
 public:
  LoadFailed(std::string webview, std::string url, LoadFailure failure, std::string detail)
      : webview(std::move(webview)),
        url(std::move(url)),
        failure(failure),
        detail(std::move(detail)) {}
  std::string webview;
  std::string url;
  LoadFailure failure;
  std::string detail;
  // The shell answers the failure with a page of its own.
  void answer() const { answered_ = true; }
  bool answered() const { return answered_; }

 private:
  mutable bool answered_ = false;
};

// The engine's process behind a web view ended.
struct WebProcessGone {
  std::string webview;
  bool requested = false;  // the program asked for it; otherwise it crashed or was killed
};

// The user chose an item of a menu shown in `window` (not a standard item:
// those act on their own). A check item has already changed its state.
struct MenuItemActivated {
  std::string window;
  menu::MenuItemPtr item;
};

// A later start handed over a link to open, after the windows came
// forward. The text is as sent: any program on the desktop's bus can send
// one, so it is untrusted.
struct LinkReceived {
  std::string link;
};

// The application is ending (last window gone, or quit); raised once.
struct Exiting {};

using ShellEvent = std::variant<Resized, Moved, Focused, Blurred, ScaleChanged, ThemeChanged,
                                DragDrop, CloseRequested, WindowCreated, WebViewCreated,
                                DocumentCommitted, LoadFailed, WindowDestroyed, WebViewDestroyed,
                                WebProcessGone, MenuItemActivated, LinkReceived, Exiting>;

using ShellObserver = std::function<void(const ShellEvent&)>;

}  // namespace vorn::shell
