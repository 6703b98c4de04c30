/*
 * Swaps a failed web load for the shell's unreachable page and keeps trying the address. Both
 * failure handlers end in showUnreachable, which remembers the address in waitingFor_ and starts a
 * one-shot timer. The timer or a network report leads to retry, which clears the wait and loads
 * the address; another failure starts the cycle again with the schedule's next pause. The commit
 * of a page that is not built in ends the wait and restarts the schedule.
 */
#include "shell/gtk/desktop/gtk_unreachable_recovery.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

constexpr int kAnyCode = -1;

struct NetworkErrorKind {
  // Kept as a function because GLib assigns quark values at run time.
  GQuark (*domain)();
  int code;
  LoadFailure failure;
};

// First match wins. Errors not listed (cancelled loads, policy decisions,
// downloads, unknown schemes) are not network failures.
const std::array<NetworkErrorKind, 10> kNetworkErrors{{
    {g_resolver_error_quark, kAnyCode, LoadFailure::NameNotResolved},
    {g_io_error_quark, G_IO_ERROR_CONNECTION_REFUSED, LoadFailure::ConnectionRefused},
    {g_io_error_quark, G_IO_ERROR_TIMED_OUT, LoadFailure::TimedOut},
    {g_io_error_quark, G_IO_ERROR_NETWORK_UNREACHABLE, LoadFailure::NetworkUnreachable},
    {g_io_error_quark, G_IO_ERROR_HOST_UNREACHABLE, LoadFailure::NetworkUnreachable},
    {g_io_error_quark, G_IO_ERROR_CONNECTION_CLOSED, LoadFailure::ConnectionFailed},
    {g_io_error_quark, G_IO_ERROR_BROKEN_PIPE, LoadFailure::ConnectionFailed},
    {g_tls_error_quark, kAnyCode, LoadFailure::Tls},
    {webkit_network_error_quark, WEBKIT_NETWORK_ERROR_TRANSPORT, LoadFailure::ConnectionFailed},
    {webkit_network_error_quark, WEBKIT_NETWORK_ERROR_FAILED, LoadFailure::ConnectionFailed},
}};

std::optional<LoadFailure> networkFailureOf(const GError* error) {
  for (const auto& kind : kNetworkErrors) {
    // The domain is compared as well as the code, since different domains reuse the same numbers.
    // A G_IO_ERROR_TIMED_OUT passes the resolver row by its domain and the refused row by its
    // code, then matches the third row and gives TimedOut.
    if (error->domain == kind.domain() && (kind.code == kAnyCode || error->code == kind.code)) {
      return kind.failure;
    }
  }
  return std::nullopt;
}

bool webAddress(const char* uri) {
  return g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://");
}

}  // namespace

UnreachableRecovery::UnreachableRecovery(WebKitWebView* view)
    : view_(view), monitor_(g_network_monitor_get_default()) {
  connectSignal<&UnreachableRecovery::onLoadFailed>(view_, "load-failed", this);
  connectSignal<&UnreachableRecovery::onTlsFailed>(view_, "load-failed-with-tls-errors", this);
  connectSignal<&UnreachableRecovery::onLoadChanged>(view_, "load-changed", this);
  connectSignal<&UnreachableRecovery::onNetworkChanged>(monitor_, "network-changed", this);
}

UnreachableRecovery::~UnreachableRecovery() {
  // The timer holds a raw `this` as well, and disconnecting the signals does not remove it.
  stopWaiting();
  g_signal_handlers_disconnect_by_data(monitor_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean UnreachableRecovery::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri,
                                           GError* error) {
  if (!uri || !webAddress(uri)) return FALSE;
  const auto failure = networkFailureOf(error);
  if (!failure) return FALSE;
  std::fprintf(stderr, "[VORN desktop] cannot reach %s: %s (%s)\n", uri,
               std::string(plainReason(*failure)).c_str(), error->message);
  showUnreachable(uri, *failure);
  // TRUE keeps the engine from putting its own error page over the one just requested.
  return TRUE;
}

// Handled here so the engine goes no further with the load; the certificate
// is never accepted.
gboolean UnreachableRecovery::onTlsFailed(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                          GTlsCertificateFlags) {
  if (!uri || !webAddress(uri)) return FALSE;
  std::fprintf(stderr, "[VORN desktop] cannot reach %s: the certificate was rejected\n", uri);
  showUnreachable(uri, LoadFailure::Tls);
  return TRUE;
}

void UnreachableRecovery::showUnreachable(const char* uri, LoadFailure failure) {
  // Drops the timer of an earlier failure; overwriting its id would leave it running with no way
  // to cancel it.
  stopWaiting();
  waitingFor_ = uri;
  webkit_web_view_load_uri(view_, unreachablePageUrl(uri, failure).c_str());
  const auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(schedule_.nextPause());
  timer_ = g_timeout_add(static_cast<guint>(pause.count()), onRetryTimer, this);
}

// Any page other than the shell's own that commits ends the wait, whoever
// loaded it.
void UnreachableRecovery::onLoadChanged(WebKitWebView*, WebKitLoadEvent event) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view_);
  // The unreachable page commits too. Without this return its own arrival would cancel the retry
  // it stands for and reset the growing pauses.
  if (uri && isBuiltInPage(uri)) return;
  stopWaiting();
  schedule_.restart();
}

void UnreachableRecovery::onNetworkChanged(GNetworkMonitor*, gboolean available) {
  if (available && waitingFor_) retry();
}

gboolean UnreachableRecovery::onRetryTimer(gpointer self) {
  auto* recovery = static_cast<UnreachableRecovery*>(self);
  // The source ends through the return value below, so its id is cleared first and stopWaiting,
  // called from retry, leaves it alone.
  recovery->timer_ = 0;
  recovery->retry();
  return G_SOURCE_REMOVE;
}

void UnreachableRecovery::retry() {
  if (!waitingFor_) return;
  // Copied because stopWaiting empties waitingFor_ before the address is used.
  const std::string address = *waitingFor_;
  stopWaiting();
  webkit_web_view_load_uri(view_, address.c_str());
}

void UnreachableRecovery::stopWaiting() {
  waitingFor_.reset();
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

}  // namespace vorn::shell::gtk
