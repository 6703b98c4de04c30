/*
 * Keeps the open windows and turns requests from the program and reports from the platform into
 * changes to that list, to menu bars and into events. run() sets the platform up and gives it the
 * thread; windows and web views can be added only while its loop runs. The platform calls back
 * through the event interfaces implemented here, and events pass through notify() to page
 * recovery, then to the observer. Menus and hidden windows are remembered by window label. quit()
 * and the loss of the last window both end in endLoop().
 */
#include "shell/shell_core.h"

#include <algorithm>
#include <utility>

#include "shell/menu/default_menu.h"
#include "shell/ui_thread.h"

namespace vorn::shell {
namespace {

constexpr std::size_t kWorkerThreads = 4;

// The submenu of `menu` with that fixed id, or null.
menu::MenuItemPtr submenuWithId(const menu::MenuItemPtr& menu, std::string_view id) {
  // An item that has the id but is not a submenu counts as not found.
  if (!menu) return nullptr;
  menu::MenuItemPtr found = menu->find(std::string(id));
  return found && found->kind() == menu::ItemKind::Submenu ? found : nullptr;
}

void toggleMaximized(Window& window) {
  window.perform(window.state(WindowState::Maximized) ? WindowAction::Unmaximize
                                                      : WindowAction::Maximize);
}

void toggleFullscreen(Window& window) {
  window.setToggle(WindowToggle::Fullscreen, !window.state(WindowState::Fullscreen));
}

}  // namespace

// recovery_ receives *this before the members declared after it, such as observer_ and windows_,
// exist, so its constructor must not use them.
ShellCore::ShellCore(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)),
      workers_(std::make_unique<WorkerPool>(kWorkerThreads)),
      recovery_(*this, *platform_) {
  claimUiThread();
}

ShellCore::~ShellCore() {
  // Let queued work finish before the windows it may refer to go away.
  workers_.reset();
  windows_.clear();
  retired_.clear();
}

void ShellCore::postToUi(std::function<void()> task) {
  platform_->postToUi(std::move(task));
}

void ShellCore::postToWorker(std::function<void()> task) {
  workers_->post(std::move(task));
}

bool ShellCore::onUiThread() const {
  return shell::onUiThread();
}

bool ShellCore::loopRunning() const {
  return running_.load();
}

// Windows and web views have separate label spaces: a window "main" and a web view "main" can
// coexist, while a second window "main" is refused with LabelTaken.
std::expected<void, ShellError> ShellCore::labelFree(LabelKind kind, const std::string& label) {
  const bool taken =
      kind == LabelKind::Window ? window(label) != nullptr : webview(label) != nullptr;
  if (taken) return std::unexpected(LabelTaken{kind, label});
  return {};
}

std::expected<Window*, ShellError> ShellCore::addWindow(WindowSpec spec,
                                                        std::optional<WebViewSpec> first) {
  assertUiThread();
  if (!loopRunning()) return std::unexpected(LoopNotRunning{});
  if (auto free = labelFree(LabelKind::Window, spec.label); !free) {
    return std::unexpected(free.error());
  }
  if (first) {
    if (auto free = labelFree(LabelKind::WebView, first->label); !free) {
      return std::unexpected(free.error());
    }
    // Has to come before createWindow(), which is handed `first` by move.
    recovery_.follow(first->label, first->url, first->builtInPages);
  }
  auto created = platform_->createWindow(spec, std::move(first), *this);
  if (!created) return std::unexpected(std::move(created.error()));
  // Registered before the events go out, so an observer told of WindowCreated can already find the
  // window by its label.
  windows_.push_back(std::move(*created));
  Window* window = windows_.back().get();
  showMenuOf(*window);
  notify(WindowCreated{window->label()});
  for (WebView* view : window->webviews()) notify(WebViewCreated{view->label()});
  return window;
}

std::expected<Window*, ShellError> ShellCore::createWindow(WindowSpec window, WebViewSpec webview) {
  return addWindow(std::move(window), std::move(webview));
}

std::expected<Window*, ShellError> ShellCore::createEmptyWindow(WindowSpec window) {
  return addWindow(std::move(window), std::nullopt);
}

std::expected<WebView*, ShellError> ShellCore::createWebView(Window& host, WebViewSpec spec) {
  assertUiThread();
  if (!loopRunning()) return std::unexpected(LoopNotRunning{});
  if (auto free = labelFree(LabelKind::WebView, spec.label); !free) {
    return std::unexpected(free.error());
  }
  recovery_.follow(spec.label, spec.url, spec.builtInPages);
  auto created = platform_->createWebView(host, std::move(spec));
  if (created) notify(WebViewCreated{(*created)->label()});
  return created;
}

Window* ShellCore::window(std::string_view label) {
  assertUiThread();
  for (auto& window : windows_) {
    if (window->label() == label) return window.get();
  }
  return nullptr;
}

// Not asserted to the UI thread yet: channel senders still look their web
// view up from the sending thread.
WebView* ShellCore::webview(std::string_view label) {
  for (auto& window : windows_) {
    for (WebView* view : window->webviews()) {
      if (view->label() == label) return view;
    }
  }
  return nullptr;
}

std::vector<Window*> ShellCore::windows() {
  assertUiThread();
  std::vector<Window*> out;
  out.reserve(windows_.size());
  for (auto& window : windows_) out.push_back(window.get());
  return out;
}

void ShellCore::setObserver(ShellObserver observer) {
  observer_ = std::move(observer);
}

void ShellCore::quit() {
  assertUiThread();
  endLoop();
}

menu::MenuItemPtr ShellCore::setAppMenu(menu::MenuItemPtr menu) {
  assertUiThread();
  menu::MenuItemPtr previous = std::exchange(appMenu_, std::move(menu));
  // Windows with a menu of their own keep showing it.
  for (auto& window : windows_) {
    if (!windowMenus_.contains(window->label())) showMenuOf(*window);
  }
  return previous;
}

menu::MenuItemPtr ShellCore::appMenu() const {
  return appMenu_;
}

// A null menu takes the window's own one away, and the window falls back to the application menu.
// The map is changed before showMenuOf() because that reads it.
menu::MenuItemPtr ShellCore::setWindowMenu(Window& window, menu::MenuItemPtr menu) {
  assertUiThread();
  menu::MenuItemPtr previous;
  if (auto it = windowMenus_.find(window.label()); it != windowMenus_.end()) {
    previous = std::move(it->second);
    windowMenus_.erase(it);
  }
  if (menu) windowMenus_.emplace(window.label(), std::move(menu));
  showMenuOf(window);
  return previous;
}

menu::MenuItemPtr ShellCore::windowMenu(const Window& window) const {
  auto it = windowMenus_.find(window.label());
  return it == windowMenus_.end() ? nullptr : it->second;
}

// Refreshes windows with their own menu too, since barFor() looks for the submenu in whichever
// menu a window shows.
void ShellCore::setWindowsMenu(menu::MenuItemPtr submenu) {
  assertUiThread();
  windowsMenu_ = std::move(submenu);
  for (auto& window : windows_) showMenuOf(*window);
}

void ShellCore::setHelpMenu(menu::MenuItemPtr submenu) {
  assertUiThread();
  helpMenu_ = std::move(submenu);
  for (auto& window : windows_) showMenuOf(*window);
}

void ShellCore::popupMenu(Window& window, menu::MenuItemPtr menu,
                          std::optional<LogicalPosition> at) {
  assertUiThread();
  if (MenuHost* menus = platform_->menuHost(); menus && menu) {
    menus->popup(window, menu, at, *this);
  }
}

// With a registered submenu X, a bar that holds X gets X; a bar without it gets its own submenu
// with the fixed id, or null if it has none. A null menu gives null for all three.
MenuBar ShellCore::barFor(const menu::MenuItemPtr& menu) const {
  // A registered submenu counts where the bar holds it; the fixed ids name
  // them otherwise.
  const auto registeredOr = [&](const menu::MenuItemPtr& registered, std::string_view id) {
    if (registered && menu && menu->holds(*registered)) return registered;
    return submenuWithId(menu, id);
  };
  return MenuBar{
      .menu = menu,
      .windowsMenu = registeredOr(windowsMenu_, menu::kWindowMenuId),
      .helpMenu = registeredOr(helpMenu_, menu::kHelpMenuId),
  };
}

void ShellCore::showMenuOf(Window& window) {
  MenuHost* menus = platform_->menuHost();
  if (!menus) return;
  const menu::MenuItemPtr own = windowMenu(window);
  menus->showMenuBar(window, barFor(own ? own : appMenu_), *this);
}

void ShellCore::itemActivated(Window& window, const menu::MenuItemPtr& item) {
  // The check flips before the event goes out, so the observer reads the new state: an unchecked
  // item arrives as checked.
  if (item->kind() == menu::ItemKind::Check) item->setChecked(!item->checked());
  notify(MenuItemActivated{window.label(), item});
}

void ShellCore::standardAction(Window& window, menu::PredefinedAction action) {
  using enum menu::PredefinedAction;
  switch (action) {
    case Quit:
      return quit();
    case CloseWindow:
      return window.requestClose();
    case Hide:
      return setAllWindowsVisible(false);
    case ShowAll:
      return setAllWindowsVisible(true);
    case Minimize:
      return window.perform(WindowAction::Minimize);
    case Maximize:
      return toggleMaximized(window);
    case Fullscreen:
      return toggleFullscreen(window);
    case BringAllToFront:
      // Visible windows are focused in creation order, then the window the action came from once
      // more, so that the focus ends there.
      for (auto& each : windows_) {
        if (each->state(WindowState::Visible)) each->perform(WindowAction::Focus);
      }
      return window.perform(WindowAction::Focus);
    default:
      // Editing, About and the rest are the platform's own.
      return;
  }
}

// Hiding records only the windows it hides itself. With A visible and B already hidden, Hide
// records A alone, and showing later brings back A but leaves B hidden. A second Hide skips A,
// which stays recorded.
void ShellCore::setAllWindowsVisible(bool visible) {
  assertUiThread();
  if (!visible) {
    for (auto& window : windows_) {
      if (window->state(WindowState::Visible)) {
        window->perform(WindowAction::Hide);
        hiddenByApp_.insert(window->label());
      }
    }
    return;
  }
  for (auto& window : windows_) {
    if (hiddenByApp_.contains(window->label())) window->perform(WindowAction::Focus);
  }
  hiddenByApp_.clear();
}

// What Hide put away comes back, and the oldest open window (the one the
// program opened first) comes to the front, restored if minimised. A link
// goes to the observer once its window is in front.
void ShellCore::reopened(std::optional<std::string> link) {
  assertUiThread();
  // With the loop ended or no window left, the link is dropped as well.
  if (exited_ || windows_.empty()) return;
  setAllWindowsVisible(true);
  Window& first = *windows_.front();
  if (first.state(WindowState::Minimized)) first.perform(WindowAction::Unminimize);
  first.perform(WindowAction::Focus);
  if (link) notify(LinkReceived{std::move(*link)});
}

void ShellCore::networkAvailable() {
  assertUiThread();
  recovery_.networkAvailable();
}

void ShellCore::setAppTheme(std::optional<Theme> theme) {
  assertUiThread();
  platform_->setAppTheme(theme);
}

std::vector<DataStoreId> ShellCore::dataStoreIdentifiers() {
  assertUiThread();
  return platform_->dataStoreIdentifiers();
}

std::expected<void, ShellError> ShellCore::removeDataStore(const DataStoreId& id) {
  assertUiThread();
  return platform_->removeDataStore(id);
}

// Returns once the loop has ended. Only a failed setUp() comes back as an error; a start handed to
// another instance returns 0 and onReady is not used.
std::expected<int, ShellError> ShellCore::run(std::function<void()> onReady) {
  assertUiThread();
  if (auto ready = platform_->setUp(*this); !ready) {
    return std::unexpected(std::move(ready.error()));
  }
  // A second start only brings the running instance forward.
  if (platform_->claimInstance() == InstanceClaim::HandedToOther) return 0;
  // Set before the loop starts, because addWindow() and createWebView() refuse while it is false
  // and onReady may want them.
  running_ = true;
  platform_->runLoop(std::move(onReady));
  running_ = false;
  return 0;
}

// Every way of asking a window to close ends here.
void ShellCore::closeRequested(Window& window) {
  // Kept as one ShellEvent because keepOpen() sets a flag inside this very object, through the
  // const reference; with a copy passed to notify() the answer would be lost.
  const ShellEvent request = CloseRequested(window.label());
  notify(request);
  if (!std::get<CloseRequested>(request).keptOpen()) window.destroy();
}

// Events go out while the window is still registered, so the observer can look it up. The check
// for an empty list comes last: closing one of two windows leaves the loop running, closing the
// other ends it, unless the observer opened a new one meanwhile.
void ShellCore::windowDestroyed(Window& window) {
  for (WebView* view : window.webviews()) notify(WebViewDestroyed{view->label()});
  notify(WindowDestroyed{window.label()});
  // Otherwise a later window with the same label would take over this menu.
  windowMenus_.erase(window.label());
  auto it = std::ranges::find_if(windows_, [&](auto& w) { return w.get() == &window; });
  if (it != windows_.end()) {
    // The record may still be on the call stack (destroy() from a command),
    // so it is freed from the loop, not here.
    retired_.push_back(std::move(*it));
    windows_.erase(it);
    platform_->postToUi([this] { retired_.clear(); });
  }
  if (windows_.empty()) endLoop();
}

void ShellCore::webViewClosed(const std::string& label) {
  notify(WebViewDestroyed{label});
}

void ShellCore::raise(const ShellEvent& event) {
  notify(event);
}

// Recovery sees the event first, even when no observer is set. Both get the same object, so a mark
// made by one, such as answer() on LoadFailed, is visible to the other.
void ShellCore::notify(const ShellEvent& event) {
  recovery_.observe(event);
  if (observer_) observer_(event);
}

// exited_ is set before the event goes out, so an observer that calls quit() on Exiting comes
// straight back and the event is raised only once.
void ShellCore::endLoop() {
  if (exited_) return;
  exited_ = true;
  notify(Exiting{});
  platform_->quitLoop();
}

}  // namespace vorn::shell
