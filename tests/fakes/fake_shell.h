/*
 * Runs the real ShellCore over a FakePlatform, which FakeShell creates and the core then owns. The
 * platform answers requests for windows and web views with FakeWindow and FakeWebView records,
 * which keep what they are told for tests to read. Windows report closing and destruction back
 * through the WindowEvents they were given, and web views report theirs through their window.
 * Tasks posted to the shell run at once or wait in two queues that the drain methods empty, while
 * timers wait for fireNext. A run of the loop ends when the queues are empty, not when quit is
 * called.
 */
#pragma once
// A shell without a display for unit tests: the real shell core over a
// platform whose windows and web views are plain records. UI and worker tasks
// run inline (or are queued, see runInline), and every evaluated script is
// recorded.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/platform.h"
#include "shell/shell_core.h"

namespace vorn::testing {

// Only the script list is locked, so scripts may be evaluated from a worker while a test reads
// them. The other fields are plain and belong to one thread at a time.
class FakeWebView : public shell::WebView {
 public:
  FakeWebView(shell::WebViewSpec spec, std::string windowLabel)
      : spec_(std::move(spec)), windowLabel_(std::move(windowLabel)) {}
  const std::string& label() const override { return spec_.label; }
  std::string windowLabel() const override { return windowLabel_; }
  std::string url() const override { return spec_.url; }
  // Recorded only: url() keeps answering with the address of the spec.
  void load(const std::string& url) override { loads.push_back(url); }
  void evaluateScript(const std::string& script) override {
    std::lock_guard lock(mutex_);
    scripts_.push_back(script);
  }
  // Returns a copy made under the lock, so the caller can walk it while more scripts arrive.
  std::vector<std::string> scripts() const {
    std::lock_guard lock(mutex_);
    return scripts_;
  }
  const shell::WebViewSpec& spec() const { return spec_; }
  void moveTo(std::string windowLabel) { windowLabel_ = std::move(windowLabel); }

  // Web view operations: plain state, and a log of the actions.
  shell::LogicalRect bounds() override { return placement; }
  bool fillsWindow() override { return fills; }
  void setVisible(bool on) override { visible = on; }
  void focus() override { actions.push_back("focus"); }
  void print() override { actions.push_back("print"); }
  // Giving a web view its own size or position means it no longer fills the window. That changes
  // more than the layout: closing it then leaves the window open, and it can be moved to another
  // window.
  void setSize(shell::LogicalSize size) override {
    placement.size = size;
    fills = false;
  }
  void setPosition(shell::LogicalPosition position) override {
    placement.position = position;
    fills = false;
  }
  void setAutoResize(bool on) override { autoResize = on; }
  void setZoom(double factor) override { zoom = factor; }
  void setBackgroundColor(std::optional<shell::Color> color) override { background = color; }
  void clearBrowsingData() override { actions.push_back("clear"); }
  void close() override {
    actions.push_back("close");
    // Called last, because the window moves this object to another list in response. Without a
    // window's callback, closing is only logged.
    if (onClose) onClose(*this);
  }

  shell::LogicalRect placement{{0, 0}, {800, 600}};
  bool fills = true;
  bool visible = true;
  bool autoResize = false;
  double zoom = 1;
  std::optional<shell::Color> background;
  std::vector<std::string> actions;
  std::vector<std::string> loads;  // every address load() was given, in order
  // Set by the window that holds the web view, in addWebView and again in adoptWebView.
  std::function<void(FakeWebView&)> onClose;

 private:
  shell::WebViewSpec spec_;
  std::string windowLabel_;
  mutable std::mutex mutex_;
  std::vector<std::string> scripts_;
};

class FakeWindow : public shell::Window {
 public:
  FakeWindow(shell::WindowSpec spec, shell::WindowEvents& events)
      : spec_(std::move(spec)), events_(events) {}
  const std::string& label() const override { return spec_.label; }
  // Lists only the web views still open; closed ones that are kept alive are left out.
  std::vector<shell::WebView*> webviews() override {
    std::vector<shell::WebView*> out;
    for (auto& view : views_) out.push_back(view.get());
    return out;
  }
  // As a native window reports its end once, with the web views it held.
  void destroy() override {
    if (destroyed_) return;
    // Set before reporting, so that a handler calling destroy again from within the event does not
    // cause a second report.
    destroyed_ = true;
    events_.windowDestroyed(*this);
  }
  void requestClose() override {
    // Only passes the request on. Whether the window is then destroyed is up to whoever receives
    // the event.
    if (!destroyed_) events_.closeRequested(*this);
  }
  // Where the platform reports what happens to the window and its web views.
  shell::WindowEvents& events() { return events_; }
  const shell::WindowSpec& spec() const { return spec_; }
  FakeWebView& addWebView(shell::WebViewSpec spec) {
    // Worked out before the spec is moved and the view is added. The first web view fills the
    // window if it has neither position nor size. A second one never does, even with a bare spec:
    // it keeps the default 800 by 600 placement at 0, 0.
    const bool placed = spec.position || spec.size || !views_.empty();
    views_.push_back(std::make_unique<FakeWebView>(std::move(spec), spec_.label));
    FakeWebView& view = *views_.back();
    view.fills = !placed;
    if (view.spec().position) view.placement.position = *view.spec().position;
    if (view.spec().size) view.placement.size = *view.spec().size;
    view.onClose = [this](FakeWebView& gone) { removeWebView(gone); };
    return view;
  }
  // Hands over ownership of the web view at this address. Returns null when the window does not
  // hold it, which includes one that was already closed.
  std::unique_ptr<FakeWebView> takeWebView(const shell::WebView& view) {
    for (auto it = views_.begin(); it != views_.end(); ++it) {
      if (it->get() != &view) continue;
      auto taken = std::move(*it);
      views_.erase(it);
      return taken;
    }
    return nullptr;
  }
  // A closed web view is kept until the window goes, as a real backend keeps
  // an object that is still on the call stack. One that fills its window
  // takes the window along.
  void removeWebView(const shell::WebView& view) {
    // Here the web view stays in the list and no webViewClosed is sent; the end of the window
    // stands for both.
    if (static_cast<const FakeWebView&>(view).fills) {
      destroy();
      return;
    }
    auto taken = takeWebView(view);
    // A second close of the same web view ends here, so its closing is reported once.
    if (!taken) return;
    // Copied while the pointer is still valid, as the next line moves it away. The web view is
    // stored before the event goes out, so it outlives the handlers and the close() call that led
    // here.
    const std::string label = taken->label();
    closedViews_.push_back(std::move(taken));
    events_.webViewClosed(label);
  }
  // The callback has to be replaced, or closing the web view would still go to the window it came
  // from.
  void adoptWebView(std::unique_ptr<FakeWebView> view) {
    view->moveTo(spec_.label);
    view->onClose = [this](FakeWebView& gone) { removeWebView(gone); };
    views_.push_back(std::move(view));
  }

  // Window operations: plain state that the setters change and the queries
  // read, and a log of everything that is not state.
  double scaleFactor() override { return scale; }
  shell::LogicalRect innerBounds() override { return inner; }
  shell::LogicalRect outerBounds() override { return outer; }
  // A state nobody has set reads as false, so a new window is not visible until Show is performed
  // or a test writes the map.
  bool state(shell::WindowState which) override { return states[which]; }
  std::string title() override { return spec_.title; }
  // A theme set on the window wins over the system's; clearing it brings the system's back.
  shell::Theme theme() override { return forcedTheme.value_or(systemTheme); }
  std::optional<shell::MonitorInfo> currentMonitor() override {
    // The first monitor of the list counts as the current one. The primary monitor is a separate
    // field, so a test that needs both has to set both.
    if (monitors.empty()) return std::nullopt;
    return monitors.front();
  }
  std::optional<shell::MonitorInfo> primaryMonitor() override { return primary; }
  std::vector<shell::MonitorInfo> availableMonitors() override { return monitors; }
  shell::LogicalPosition cursorPosition() override { return cursor; }
  void perform(shell::WindowAction action) override {
    // Every action is logged, but only the six below change a state. Show, for example, does not
    // undo Minimize.
    performed.push_back(action);
    using shell::WindowAction;
    using shell::WindowState;
    if (action == WindowAction::Maximize) states[WindowState::Maximized] = true;
    if (action == WindowAction::Unmaximize) states[WindowState::Maximized] = false;
    if (action == WindowAction::Minimize) states[WindowState::Minimized] = true;
    if (action == WindowAction::Unminimize) states[WindowState::Minimized] = false;
    if (action == WindowAction::Show) states[WindowState::Visible] = true;
    if (action == WindowAction::Hide) states[WindowState::Visible] = false;
  }
  void startResizeDragging(shell::ResizeEdge edge) override { resizeDrags.push_back(edge); }
  void setToggle(shell::WindowToggle toggle, bool on) override { toggles[toggle] = on; }
  void setTitle(const std::string& title) override { spec_.title = title; }
  // Inner and outer bounds are independent: this leaves the outer size alone, and setPosition
  // moves only the outer rectangle.
  void setInnerSize(shell::LogicalSize size) override { inner.size = size; }
  shell::SizeConstraints sizeConstraints() override { return constraints; }
  void setSizeConstraints(const shell::SizeConstraints& limits) override { constraints = limits; }
  void setPosition(shell::LogicalPosition position) override { outer.position = position; }
  void setCursorPosition(shell::LogicalPosition position) override { cursor = position; }
  void setIcon(const shell::RgbaImage& image) override { icon = image; }
  void setEffects(const std::optional<shell::WindowEffects>& value) override {
    effects = value;
    // Tells effects that were cleared from a call that never came, since both leave the optional
    // empty. attentionSet does the same for requestUserAttention.
    effectsSet = true;
  }
  void setProgressBar(const shell::ProgressBarState& value) override { progress = value; }
  void setCursorIcon(shell::CursorIcon value) override { cursorIcon = value; }
  void setTheme(std::optional<shell::Theme> value) override { forcedTheme = value; }
  void setTitleBarStyle(shell::TitleBarStyle value) override { titleBarStyle = value; }
  void setBackgroundColor(std::optional<shell::Color> color) override { background = color; }
  void setBadgeCount(std::optional<std::int64_t> count) override { badgeCount = count; }
  void setBadgeLabel(std::optional<std::string> label) override { badgeLabel = std::move(label); }
  void requestUserAttention(std::optional<shell::UserAttention> value) override {
    attention = value;
    attentionSet = true;
  }
  void setParent(shell::Window* value) override { parent = value; }
  std::expected<void, shell::ShellError> reparent(shell::WebView& view,
                                                  shell::Window& target) override {
    // Checked before anything is taken, so a refused web view stays where it is. This also means
    // that an adopted web view never fills its new window.
    if (static_cast<FakeWebView&>(view).fills) return std::unexpected(shell::FillsItsWindow{});
    auto taken = takeWebView(view);
    if (!taken) return std::unexpected(shell::WebViewNotHosted{});
    static_cast<FakeWindow&>(target).adoptWebView(std::move(taken));
    return {};
  }

  double scale = 1;
  shell::LogicalRect inner{{10, 20}, {800, 600}};
  shell::LogicalRect outer{{5, 0}, {810, 630}};
  std::map<shell::WindowState, bool> states;
  std::map<shell::WindowToggle, bool> toggles;
  shell::Theme systemTheme = shell::Theme::Light;
  std::optional<shell::Theme> forcedTheme;
  std::vector<shell::MonitorInfo> monitors;
  std::optional<shell::MonitorInfo> primary;
  shell::LogicalPosition cursor;
  std::vector<shell::WindowAction> performed;
  std::vector<shell::ResizeEdge> resizeDrags;
  shell::SizeConstraints constraints;
  std::optional<shell::RgbaImage> icon;
  std::optional<shell::WindowEffects> effects;
  bool effectsSet = false;
  std::optional<shell::ProgressBarState> progress;
  std::optional<shell::CursorIcon> cursorIcon;
  std::optional<shell::TitleBarStyle> titleBarStyle;
  std::optional<shell::Color> background;
  std::optional<std::int64_t> badgeCount;
  std::optional<std::string> badgeLabel;
  std::optional<shell::UserAttention> attention;
  bool attentionSet = false;
  shell::Window* parent = nullptr;

 private:
  shell::WindowSpec spec_;
  // Held by reference, so the receiver of the events must outlive the window.
  shell::WindowEvents& events_;
  bool destroyed_ = false;
  std::vector<std::unique_ptr<FakeWebView>> views_;
  // Closed web views wait here until the window itself is freed.
  std::vector<std::unique_ptr<FakeWebView>> closedViews_;
};

class FakeShell;

// Timers that run only when a test says so.
class FakeTimers {
 public:
  std::unique_ptr<shell::Timer> start(std::chrono::milliseconds delay, std::function<void()> task) {
    auto handle = std::make_unique<Handle>();
    // The handle and the entry share one flag. Destroying the handle clears it, which cancels the
    // timer, and the entry is dropped at the next look at the list. The flag outlives whichever of
    // the two goes first.
    pending_.push_back({delay, std::move(task), handle->live});
    return handle;
  }
  // The delays of the timers not yet run nor cancelled, oldest first.
  std::vector<std::chrono::milliseconds> pending() {
    std::erase_if(pending_, [](const Pending& p) { return !*p.live; });
    std::vector<std::chrono::milliseconds> out;
    for (const auto& p : pending_) out.push_back(p.delay);
    return out;
  }
  // Runs the oldest pending timer; false when there is none.
  bool fireNext() {
    // Called for its side effect of dropping cancelled timers, so that the front entry is a live
    // one. Oldest means started first, not due first: after timers of 500 ms and 100 ms are
    // started in that order, the 500 ms one runs first.
    pending();
    if (pending_.empty()) return false;
    auto task = std::move(pending_.front().task);
    *pending_.front().live = false;
    // Removed before the task runs, because the task may start another timer and so change the
    // list.
    pending_.erase(pending_.begin());
    task();
    return true;
  }

 private:
  struct Handle : shell::Timer {
    ~Handle() override { *live = false; }
    std::shared_ptr<bool> live = std::make_shared<bool>(true);
  };
  struct Pending {
    std::chrono::milliseconds delay;
    std::function<void()> task;
    std::shared_ptr<bool> live;
  };
  std::vector<Pending> pending_;
};

// Windows and web views as records; the loop is the fake shell's queue.
class FakePlatform : public shell::Platform {
 public:
  // Only stores the reference: the shell is still being constructed at this point and cannot be
  // used yet.
  explicit FakePlatform(FakeShell& shell) : shell_(shell) {}

  void postToUi(std::function<void()> task) override;
  // What the platform answers; the core hears the desktop through `app`.
  shell::InstanceClaim claim = shell::InstanceClaim::Claimed;
  // Null until setUp has been called.
  shell::AppEvents* app = nullptr;
  std::expected<void, shell::ShellError> setUp(shell::AppEvents& events) override {
    app = &events;
    return {};
  }
  shell::InstanceClaim claimInstance() override { return claim; }
  void runLoop(std::function<void()> onReady) override;
  void quitLoop() override;
  FakeTimers timers;
  std::unique_ptr<shell::Timer> startTimer(std::chrono::milliseconds delay,
                                           std::function<void()> task) override {
    return timers.start(delay, std::move(task));
  }
  std::expected<std::unique_ptr<shell::Window>, shell::ShellError> createWindow(
      const shell::WindowSpec& spec, std::optional<shell::WebViewSpec> first,
      shell::WindowEvents& events) override {
    // Without a first web view the window starts empty. Creation never fails here.
    auto window = std::make_unique<FakeWindow>(spec, events);
    if (first) window->addWebView(std::move(*first));
    return window;
  }
  std::expected<shell::WebView*, shell::ShellError> createWebView(
      shell::Window& window, shell::WebViewSpec spec) override {
    return &static_cast<FakeWindow&>(window).addWebView(std::move(spec));
  }
  // Does nothing, as FakeShell overrides the app-wide call and records it there.
  void setAppTheme(std::optional<shell::Theme>) override {}
  std::vector<shell::DataStoreId> dataStoreIdentifiers() override { return {}; }
  std::expected<void, shell::ShellError> removeDataStore(const shell::DataStoreId& id) override {
    return std::unexpected(shell::UnknownDataStore{id});
  }
  shell::MenuHost* menuHost() override;

 private:
  FakeShell& shell_;
};

class FakeShell : public shell::ShellCore {
 public:
  FakeShell() : FakeShell(new FakePlatform(*this)) {}

  // Inline: posted tasks run at once on the calling thread. Otherwise they
  // queue until drain() is called.
  bool runInline = true;
  // Cleared by quitLoop. The drain methods do not look at it, so tasks still queued after a quit
  // run all the same.
  std::atomic<bool> running{true};
  bool uiThread = true;  // what onUiThread() answers

  void postToUi(std::function<void()> task) override { post(uiQueue_, std::move(task)); }
  void postToWorker(std::function<void()> task) override { post(workerQueue_, std::move(task)); }
  bool onUiThread() const override { return uiThread; }
  bool loopRunning() const override { return running; }

  FakePlatform& platform() { return *platform_; }
  // The cast holds because the platform creates no other kind of window. An unknown label gives
  // null, which passes through unchanged.
  FakeWindow* fakeWindow(std::string_view label) { return static_cast<FakeWindow*>(window(label)); }
  FakeWebView* fakeWebView(std::string_view label) {
    return static_cast<FakeWebView*>(webview(label));
  }

  // The app-wide controls are recorded; hiding all still follows the core's
  // rule on the fake windows.
  void setAllWindowsVisible(bool visible) override {
    {
      // The lock is released before the core is called: the core may queue tasks, which takes the
      // same mutex and would deadlock.
      std::lock_guard lock(mutex_);
      visibilityRequests.push_back(visible);
    }
    ShellCore::setAllWindowsVisible(visible);
  }
  void setAppTheme(std::optional<shell::Theme> theme) override {
    std::lock_guard lock(mutex_);
    themeRequests.push_back(theme);
  }
  std::vector<shell::DataStoreId> dataStoreIdentifiers() override { return dataStores; }
  std::expected<void, shell::ShellError> removeDataStore(const shell::DataStoreId& id) override {
    // While an error is set, removal fails with it and the list stays as it was. Otherwise it
    // succeeds, even for an identifier that is not in the list.
    if (removeDataStoreError) return std::unexpected(shell::PlatformFailure{*removeDataStoreError});
    std::erase(dataStores, id);
    return {};
  }
  std::vector<bool> visibilityRequests;
  std::vector<std::optional<shell::Theme>> themeRequests;
  std::vector<shell::DataStoreId> dataStores;
  std::optional<std::string> removeDataStoreError;
  shell::MenuHost* menus = nullptr;  // what the platform's menus are; none by default

  // Runs queued tasks until both queues are empty.
  void drain() {
    // A worker task runs only when the UI queue is empty, and the UI queue is looked at again
    // after each one. Tasks added meanwhile run too, so a task that keeps queuing itself would
    // never let this return.
    while (runOne(uiQueue_) || runOne(workerQueue_)) {
    }
  }
  // Each on its own thread, when a test keeps the UI and a worker apart.
  void drainUi() {
    while (runOne(uiQueue_)) {
    }
  }
  void drainWorkers() {
    while (runOne(workerQueue_)) {
    }
  }

  // Always queued: what the core frees "from the loop" may still be on the
  // call stack.
  void enqueue(std::function<void()> task) {
    // Ignores runInline, so even an inline test has to drain before these tasks run.
    std::lock_guard lock(mutex_);
    uiQueue_.push_back(std::move(task));
  }

 private:
  // Takes the raw pointer so that it can be given to the core, which owns it, and also be kept
  // here under its own type.
  explicit FakeShell(FakePlatform* platform)
      : ShellCore(std::unique_ptr<shell::Platform>(platform)), platform_(platform) {}

  using Queue = std::deque<std::function<void()>>;

  void post(Queue& queue, std::function<void()> task) {
    if (runInline) {
      // Runs without the lock, so a task may post further tasks; inline, those run nested inside
      // it.
      task();
      return;
    }
    std::lock_guard lock(mutex_);
    queue.push_back(std::move(task));
  }

  bool runOne(Queue& queue) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (queue.empty()) return false;
      // Taken out under the lock but run after it is released, since the task may post to the same
      // queues.
      task = std::move(queue.front());
      queue.pop_front();
    }
    task();
    return true;
  }

  FakePlatform* platform_;  // owned by the core
  std::mutex mutex_;
  Queue uiQueue_;
  Queue workerQueue_;
};

inline void FakePlatform::postToUi(std::function<void()> task) {
  shell_.enqueue(std::move(task));
}

inline void FakePlatform::runLoop(std::function<void()> onReady) {
  // Runs directly, before tasks that were already queued. Draining then stands in for the loop.
  onReady();
  shell_.drain();
}

inline shell::MenuHost* FakePlatform::menuHost() {
  return shell_.menus;
}

inline void FakePlatform::quitLoop() {
  // Nothing is interrupted: a drain in progress goes on until its queues are empty.
  shell_.running = false;
}

}  // namespace vorn::testing
