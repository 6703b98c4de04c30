#pragma once
// A shell without a display for unit tests: windows and web views are plain
// records, UI and worker tasks run inline (or are queued, see runInline), and
// every evaluated script is recorded.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace vorn::testing {

class FakeWebView : public shell::WebView {
 public:
  FakeWebView(shell::WebViewSpec spec, std::string windowLabel)
      : spec_(std::move(spec)), windowLabel_(std::move(windowLabel)) {}
  const std::string& label() const override { return spec_.label; }
  std::string windowLabel() const override { return windowLabel_; }
  std::string url() const override { return spec_.url; }
  void evaluateScript(const std::string& script) override {
    std::lock_guard lock(mutex_);
    scripts_.push_back(script);
  }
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
    if (onClose) onClose(*this);
  }

  shell::LogicalRect placement{{0, 0}, {800, 600}};
  bool fills = true;
  bool visible = true;
  bool autoResize = false;
  double zoom = 1;
  std::optional<shell::Color> background;
  std::vector<std::string> actions;
  std::function<void(FakeWebView&)> onClose;

 private:
  shell::WebViewSpec spec_;
  std::string windowLabel_;
  mutable std::mutex mutex_;
  std::vector<std::string> scripts_;
};

class FakeWindow : public shell::Window {
 public:
  FakeWindow(shell::WindowSpec spec, std::function<void(const std::string&)> onDestroy,
             std::function<void(const std::string&)> onCloseRequest = {})
      : spec_(std::move(spec)),
        onDestroy_(std::move(onDestroy)),
        onCloseRequest_(std::move(onCloseRequest)) {}
  const std::string& label() const override { return spec_.label; }
  std::vector<shell::WebView*> webviews() override {
    std::vector<shell::WebView*> out;
    for (auto& view : views_) out.push_back(view.get());
    return out;
  }
  void destroy() override { onDestroy_(spec_.label); }
  void requestClose() override {
    if (onCloseRequest_) onCloseRequest_(spec_.label);
  }
  const shell::WindowSpec& spec() const { return spec_; }
  FakeWebView& addWebView(shell::WebViewSpec spec) {
    const bool placed = spec.position || spec.size || !views_.empty();
    views_.push_back(std::make_unique<FakeWebView>(std::move(spec), spec_.label));
    FakeWebView& view = *views_.back();
    view.fills = !placed;
    if (view.spec().position) view.placement.position = *view.spec().position;
    if (view.spec().size) view.placement.size = *view.spec().size;
    view.onClose = [this](FakeWebView& gone) { removeWebView(gone); };
    return view;
  }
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
  // an object that is still on the call stack.
  void removeWebView(const shell::WebView& view) {
    auto taken = takeWebView(view);
    if (!taken) return;
    const bool fills = taken->fills;
    closedViews_.push_back(std::move(taken));
    if (fills) destroy();
  }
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
  bool state(shell::WindowState which) override { return states[which]; }
  std::string title() override { return spec_.title; }
  shell::Theme theme() override { return forcedTheme.value_or(systemTheme); }
  std::optional<shell::MonitorInfo> currentMonitor() override {
    if (monitors.empty()) return std::nullopt;
    return monitors.front();
  }
  std::optional<shell::MonitorInfo> primaryMonitor() override { return primary; }
  std::vector<shell::MonitorInfo> availableMonitors() override { return monitors; }
  shell::LogicalPosition cursorPosition() override { return cursor; }
  void perform(shell::WindowAction action) override {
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
  void setInnerSize(shell::LogicalSize size) override { inner.size = size; }
  shell::SizeConstraints sizeConstraints() override { return constraints; }
  void setSizeConstraints(const shell::SizeConstraints& limits) override { constraints = limits; }
  void setPosition(shell::LogicalPosition position) override { outer.position = position; }
  void setCursorPosition(shell::LogicalPosition position) override { cursor = position; }
  void setIcon(const shell::RgbaImage& image) override { icon = image; }
  void setEffects(const std::optional<shell::WindowEffects>& value) override {
    effects = value;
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
  std::expected<void, std::string> reparent(shell::WebView& view, shell::Window& target) override {
    auto taken = takeWebView(view);
    if (!taken) return std::unexpected(std::string("not hosted here"));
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
  std::function<void(const std::string&)> onDestroy_;
  std::function<void(const std::string&)> onCloseRequest_;
  std::vector<std::unique_ptr<FakeWebView>> views_;
  std::vector<std::unique_ptr<FakeWebView>> closedViews_;
};

class FakeShell : public shell::Shell {
 public:
  // Inline: posted tasks run at once on the calling thread. Otherwise they
  // queue until drain() is called.
  bool runInline = true;
  std::atomic<bool> running{true};
  bool uiThread = true;  // what onUiThread() answers

  void postToUi(std::function<void()> task) override { post(std::move(task)); }
  void postToWorker(std::function<void()> task) override { post(std::move(task)); }
  bool onUiThread() const override { return uiThread; }
  bool loopRunning() const override { return running; }

  std::expected<shell::Window*, std::string> createWindow(shell::WindowSpec window,
                                                          shell::WebViewSpec webview) override {
    auto label = window.label;
    auto created = std::make_unique<FakeWindow>(
        std::move(window), [this](const std::string& gone) { retire(gone); },
        [this](const std::string& asked) { requestClose(asked); });
    created->addWebView(std::move(webview));
    auto* raw = created.get();
    windows_[label] = std::move(created);
    return raw;
  }
  std::expected<shell::Window*, std::string> createEmptyWindow(shell::WindowSpec window) override {
    auto label = window.label;
    auto created = std::make_unique<FakeWindow>(
        std::move(window), [this](const std::string& gone) { retire(gone); },
        [this](const std::string& asked) { requestClose(asked); });
    auto* raw = created.get();
    windows_[label] = std::move(created);
    return raw;
  }
  std::expected<shell::WebView*, std::string> createWebView(shell::Window& window,
                                                            shell::WebViewSpec webview) override {
    return &static_cast<FakeWindow&>(window).addWebView(std::move(webview));
  }
  FakeWindow* fakeWindow(std::string_view label) {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second.get();
  }
  shell::Window* window(std::string_view label) override { return fakeWindow(label); }
  shell::WebView* webview(std::string_view label) override { return fakeWebView(label); }
  FakeWebView* fakeWebView(std::string_view label) {
    for (auto& [name, window] : windows_) {
      for (auto* view : window->webviews()) {
        if (view->label() == label) return static_cast<FakeWebView*>(view);
      }
    }
    return nullptr;
  }
  std::vector<shell::Window*> windows() override {
    std::vector<shell::Window*> out;
    for (auto& [name, window] : windows_) out.push_back(window.get());
    return out;
  }
  void setWebViewDestroyedHandler(std::function<void(const std::string&)> handler) override {
    webviewDestroyed = std::move(handler);
  }
  void setExitHandler(std::function<void()> handler) override { exitHandler = std::move(handler); }
  void setCloseRequestedHandler(std::function<bool(const std::string&)> handler) override {
    closeRequested = std::move(handler);
  }
  // What the backend does on a close request: ask the handler, then destroy
  // unless it declined.
  void requestClose(const std::string& label) {
    if (closeRequested && !closeRequested(label)) return;
    if (auto* found = window(label)) found->destroy();
  }
  std::function<bool(const std::string&)> closeRequested;
  void quit() override {
    if (quitRequested++ == 0 && exitHandler) exitHandler();
    running = false;
  }
  int quitRequested = 0;
  std::function<void(const std::string&)> webviewDestroyed;
  std::function<void()> exitHandler;

  void setAllWindowsVisible(bool visible) override {
    std::lock_guard lock(mutex_);
    visibilityRequests.push_back(visible);
  }
  void setAppTheme(std::optional<shell::Theme> theme) override {
    std::lock_guard lock(mutex_);
    themeRequests.push_back(theme);
  }
  std::vector<shell::DataStoreId> dataStoreIdentifiers() override { return dataStores; }
  std::expected<void, std::string> removeDataStore(const shell::DataStoreId& id) override {
    if (removeDataStoreError) return std::unexpected(*removeDataStoreError);
    std::erase(dataStores, id);
    return {};
  }
  std::vector<bool> visibilityRequests;
  std::vector<std::optional<shell::Theme>> themeRequests;
  std::vector<shell::DataStoreId> dataStores;
  std::optional<std::string> removeDataStoreError;

  std::expected<int, std::string> run(std::function<void()> onReady) override {
    onReady();
    drain();
    return 0;
  }

  void drain() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();
    }
  }

 private:
  void post(std::function<void()> task) {
    if (runInline) {
      task();
      return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }

  // Destroyed windows stay alive until the shell goes: a window may destroy
  // itself from one of its own methods.
  void retire(const std::string& label) {
    auto it = windows_.find(label);
    if (it == windows_.end()) return;
    retired_.push_back(std::move(it->second));
    windows_.erase(it);
  }

  std::map<std::string, std::unique_ptr<FakeWindow>> windows_;
  std::vector<std::unique_ptr<FakeWindow>> retired_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace vorn::testing
