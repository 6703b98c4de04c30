/*
 * Maps the GError of a failed load to one of the shell's network failures by walking a fixed table
 * of error domains and codes. An error that fits no row gives nothing, and the load-failed handler
 * then leaves it to the engine.
 */
#include "shell/gtk/webview/gtk_load_failures.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <array>

namespace vorn::shell::gtk {
namespace {

constexpr int kAnyCode = -1;

struct NetworkErrorKind {
  // A function, not a value: a quark gets its number at run time, so the table cannot hold it as a
  // constant.
  GQuark (*domain)();
  int code;
  LoadFailure failure;
};

// First match wins.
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

}  // namespace

std::optional<LoadFailure> networkFailureOf(const GError* error) {
  for (const auto& kind : kNetworkErrors) {
    // Codes are unique only within their domain, so the domain must match even where the code
    // does.
    if (error->domain == kind.domain() && (kind.code == kAnyCode || error->code == kind.code)) {
      return kind.failure;
    }
  }
  return std::nullopt;
}

}  // namespace vorn::shell::gtk
