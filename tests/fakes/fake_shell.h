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
    views_.push_back(std::make_unique<FakeWebView>(std::move(spec), spec_.label));
    return *views_.back();
  }

 private:
  shell::WindowSpec spec_;
  std::function<void(const std::string&)> onDestroy_;
  std::function<void(const std::string&)> onCloseRequest_;
  std::vector<std::unique_ptr<FakeWebView>> views_;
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
        std::move(window), [this](const std::string& gone) { windows_.erase(gone); },
        [this](const std::string& asked) { requestClose(asked); });
    created->addWebView(std::move(webview));
    auto* raw = created.get();
    windows_[label] = std::move(created);
    return raw;
  }
  shell::Window* window(std::string_view label) override {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second.get();
  }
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

  std::map<std::string, std::unique_ptr<FakeWindow>> windows_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace vorn::testing
