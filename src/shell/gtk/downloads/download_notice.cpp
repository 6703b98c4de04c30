/*
 * Shows a desktop notification for each saved download and opens the file's folder when the user
 * acts on it. The first saved path starts an asynchronous chain: create the proxy, ask for the
 * service's capabilities, then send what has queued up in waiting_. Once Ready, paths are sent
 * directly; if either step fails, the state stays Unavailable and paths are dropped. Replies fill
 * shown_, which maps notification ids to paths for onSignal. The pending calls made for the notice
 * share one cancellable, which the destructor triggers.
 */
#include "shell/gtk/downloads/download_notice.h"

#include <cstdio>
#include <memory>

#include "shell/gtk/desktop/desktop_launch.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kNotifications = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kFileManager = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr const char* kSummary = "Download complete";
constexpr const char* kShowAction = "Show in Folder";
constexpr const char* kIcon = "folder-download";

// The callbacks ask this before they touch the notice: only its destructor cancels, so a cancelled
// call may carry a pointer to an object that is gone.
bool cancelled(const GErrorPtr& error) {
  return error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// Carries the path to onNotified, because the notification's id is known only once the service
// replies.
struct NotifyCall {
  DownloadNotice* notice;
  std::string path;
};

// The file manager selects the file in its folder; without one, the folder
// opens with its default handler.
void onShown(GObject* connection, GAsyncResult* result, gpointer folderUri) {
  // Takes over the string allocated in showInFileManager, so it is freed whether or not the call
  // succeeded.
  GCharPtr folder(static_cast<gchar*>(folderUri));
  GErrorPtr error;
  GlibOwned<GVariant, g_variant_unref> reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, out(error)));
  if (!reply) openWithDesktop(folder.get());
}

void showInFileManager(GDBusConnection* connection, const std::string& path) {
  const std::string uri = takeString(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  GCharPtr folderPath(g_path_get_dirname(path.c_str()));
  gchar* folderUri = g_filename_to_uri(folderPath.get(), nullptr, nullptr);
  if (uri.empty() || !folderUri) {
    g_free(folderUri);
    return;
  }
  const gchar* items[] = {uri.c_str(), nullptr};
  // No cancellable here: onShown uses nothing of the notice, so the request may outlive it.
  g_dbus_connection_call(connection, kFileManager, kFileManagerPath, kFileManager, "ShowItems",
                         g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, onShown, folderUri);
}

}  // namespace

DownloadNotice::DownloadNotice() : cancellable_(adopt(g_cancellable_new())) {}

DownloadNotice::~DownloadNotice() {
  // Pending callbacks still run after this, but with a cancelled error, and return without using
  // the notice.
  g_cancellable_cancel(cancellable_.get());
  if (proxy_) g_signal_handlers_disconnect_by_data(proxy_.get(), this);
}

void DownloadNotice::saved(const std::string& path) {
  switch (state_) {
    case State::Ready:
      send(path);
      return;
    case State::Unavailable:
      // No code leaves this state, so a failed setup is not tried again for later downloads.
      return;
    case State::Connecting:
      // Three files saved in quick succession make one connection: the first moves Idle to
      // Connecting, the other two only join the queue, and all three are sent in order once Ready.
      waiting_.push_back(path);
      return;
    case State::Idle:
      waiting_.push_back(path);
      state_ = State::Connecting;
      // The proxy hears signals only from the service's current owner.
      g_dbus_proxy_new_for_bus(
          G_BUS_TYPE_SESSION,
          GDBusProxyFlags(G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES |
                          G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START_AT_CONSTRUCTION),
          nullptr, kNotifications, kNotificationsPath, kNotifications, cancellable_.get(),
          onProxyReady, this);
      return;
  }
}

void DownloadNotice::onProxyReady(GObject*, GAsyncResult* result, gpointer data) {
  GErrorPtr error;
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, out(error));
  // Tested before `data` is used, since the notice it points to may already be destroyed.
  if (cancelled(error)) return;
  auto* self = static_cast<DownloadNotice*>(data);
  if (!proxy) {
    std::fprintf(stderr, "[VORN desktop] no desktop notifications: %s\n", error->message);
    self->state_ = State::Unavailable;
    // Nothing will send these paths any more, so they are not kept.
    self->waiting_.clear();
    return;
  }
  self->proxy_ = adopt(proxy);
  connectSignal<&DownloadNotice::onSignal>(proxy, "g-signal", self);
  g_dbus_proxy_call(proxy, "GetCapabilities", nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                    self->cancellable_.get(), onCapabilities, self);
}

// A service that shows markup in the body would read "<" and "&" in a file
// name as markup; it gets the name escaped.
void DownloadNotice::onCapabilities(GObject* proxy, GAsyncResult* result, gpointer data) {
  GErrorPtr error;
  GlibOwned<GVariant, g_variant_unref> reply(
      g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), result, out(error)));
  if (cancelled(error)) return;
  auto* self = static_cast<DownloadNotice*>(data);
  if (!reply) {
    std::fprintf(stderr, "[VORN desktop] no desktop notifications: %s\n", error->message);
    self->state_ = State::Unavailable;
    self->waiting_.clear();
    return;
  }
  GVariantIter* capabilities = nullptr;
  g_variant_get(reply.get(), "(as)", &capabilities);
  const gchar* capability = nullptr;
  // "&s" borrows each string from `reply`, which has to stay alive through the loop; only the
  // iterator is freed.
  while (g_variant_iter_next(capabilities, "&s", &capability)) {
    if (g_strcmp0(capability, "body-markup") == 0) self->markupInBody_ = true;
  }
  g_variant_iter_free(capabilities);
  // Set after the loop, because send relies on markupInBody_ being settled.
  self->state_ = State::Ready;
  self->sendWaiting();
}

void DownloadNotice::sendWaiting() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& path : waiting) send(path);
}

void DownloadNotice::send(const std::string& path) {
  const std::string name = takeString(g_path_get_basename(path.c_str()));
  const std::string body =
      markupInBody_ ? takeString(g_markup_escape_text(name.c_str(), -1)) : name;
  // Pairs of action id and label. "default" is a click on the notification itself and "show" is
  // its button; onSignal treats them alike.
  const gchar* actions[] = {"default", kShowAction, "show", kShowAction, nullptr};
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("transfer.complete"));
  const gchar* appName = g_get_application_name();
  // The 0 asks for a new notification instead of replacing one, and the -1 leaves the display time
  // to the service. The floating variant is consumed by the call below.
  GVariant* arguments = g_variant_new("(susss^asa{sv}i)", appName ? appName : "", 0u, kIcon,
                                      kSummary, body.c_str(), actions, &hints, -1);
  g_dbus_proxy_call(proxy_.get(), "Notify", arguments, G_DBUS_CALL_FLAGS_NONE, -1,
                    cancellable_.get(), onNotified, new NotifyCall{this, path});
}

void DownloadNotice::onNotified(GObject* proxy, GAsyncResult* result, gpointer data) {
  // Owned from the first line, so the early returns below free it too.
  std::unique_ptr<NotifyCall> call(static_cast<NotifyCall*>(data));
  GErrorPtr error;
  GlibOwned<GVariant, g_variant_unref> reply(
      g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), result, out(error)));
  if (cancelled(error)) return;
  if (!reply) {
    std::fprintf(stderr, "[VORN desktop] cannot show a notification: %s\n", error->message);
    return;
  }
  guint32 id = 0;
  g_variant_get(reply.get(), "(u)", &id);
  // Recorded only now, so an action can be matched to a file from the time the reply has been
  // handled.
  call->notice->shown_[id] = std::move(call->path);
}

void DownloadNotice::onSignal(GDBusProxy* proxy, const gchar*, const gchar* signal,
                              GVariant* parameters) {
  guint32 id = 0;
  if (g_strcmp0(signal, "ActionInvoked") == 0 &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    g_variant_get(parameters, "(u&s)", &id, nullptr);
    // An id that is not in shown_ has no file recorded here and is ignored. The entry stays after
    // an action, until the service reports the notification closed.
    if (auto found = shown_.find(id); found != shown_.end()) {
      showInFileManager(g_dbus_proxy_get_connection(proxy), found->second);
    }
  } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    g_variant_get(parameters, "(uu)", &id, nullptr);
    // Forgets the path, so shown_ does not grow with notifications that are gone; erasing an
    // unknown id does nothing.
    shown_.erase(id);
  }
}

}  // namespace vorn::shell::gtk
