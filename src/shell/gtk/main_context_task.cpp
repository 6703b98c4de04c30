#include "shell/gtk/main_context_task.h"

#include <glib.h>

#include "shell/gtk/glib_ptr.h"

#include <memory>

namespace vorn::shell::gtk {
namespace {

gboolean runOnce(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void release(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

class MainContextTimer final : public Timer {
 public:
  MainContextTimer(std::chrono::milliseconds delay, std::function<void()> task)
      : task_(std::move(task)) {
    source_ = g_timeout_add(static_cast<guint>(delay.count()), onTimeout, this);
  }
  ~MainContextTimer() override {
    if (source_ != 0) g_source_remove(source_);
  }
  MainContextTimer(const MainContextTimer&) = delete;
  MainContextTimer& operator=(const MainContextTimer&) = delete;

 private:
  // The task may drop this handle: nothing of it is touched after the call.
  static gboolean onTimeout(gpointer data) {
    auto* self = static_cast<MainContextTimer*>(data);
    self->source_ = 0;
    auto task = std::move(self->task_);
    task();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> task_;
  guint source_ = 0;
};

}  // namespace

void postToMainContext(std::function<void()> task) {
  auto* owned = new std::function<void()>(std::move(task));
  // An idle source on the default context: GLib's context lock makes attaching
  // it safe from any thread, and the default priority keeps tasks in order
  // with the engine's own events.
  GlibOwned<GSource, g_source_unref> source(g_idle_source_new());
  g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
  g_source_set_callback(source.get(), runOnce, owned, release);
  g_source_attach(source.get(), nullptr);
}

void runOnMainContext(std::function<void()> task) {
  if (g_main_context_is_owner(g_main_context_default())) {
    task();
  } else {
    postToMainContext(std::move(task));
  }
}

std::unique_ptr<Timer> startMainContextTimer(std::chrono::milliseconds delay,
                                             std::function<void()> task) {
  return std::make_unique<MainContextTimer>(delay, std::move(task));
}

}  // namespace vorn::shell::gtk
