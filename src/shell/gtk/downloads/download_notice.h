#pragma once
// The desktop notification that a download was saved, through the session
// bus's notification service; activating it shows the file in the file
// manager. Without a session bus or a service nothing is shown.

#include <gio/gio.h>

#include <map>
#include <string>
#include <vector>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {

class DownloadNotice {
 public:
  DownloadNotice();
  ~DownloadNotice();
  DownloadNotice(const DownloadNotice&) = delete;
  DownloadNotice& operator=(const DownloadNotice&) = delete;

  // Tells the user that `path` was saved, naming the file.
  void saved(const std::string& path);

 private:
  static void onProxyReady(GObject*, GAsyncResult* result, gpointer self);
  static void onCapabilities(GObject* proxy, GAsyncResult* result, gpointer self);
  static void onNotified(GObject* proxy, GAsyncResult* result, gpointer call);
  void onSignal(GDBusProxy*, const gchar* sender, const gchar* signal, GVariant* parameters);
  void send(const std::string& path);
  void sendWaiting();

  enum class State { Idle, Connecting, Ready, Unavailable };
  State state_ = State::Idle;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusProxy> proxy_;
  bool markupInBody_ = false;
  std::vector<std::string> waiting_;      // saved before the service was reached
  std::map<guint32, std::string> shown_;  // notification id -> saved file
};

}  // namespace vorn::shell::gtk
