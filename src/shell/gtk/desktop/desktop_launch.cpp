/*
 * Opens addresses through GIO without blocking and writes failures to stderr. The launch can
 * finish after openWithDesktop has returned, so it carries its own copy of the address, which
 * reportLaunch takes over and frees on success and failure alike.
 */
#include "shell/gtk/desktop/desktop_launch.h"

#include <gio/gio.h>

#include <cstdio>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

void reportLaunch(GObject*, GAsyncResult* result, gpointer data) {
  GCharPtr address(static_cast<gchar*>(data));
  GErrorPtr error;
  if (!g_app_info_launch_default_for_uri_finish(result, out(error))) {
    std::fprintf(stderr, "[VORN desktop] cannot open %s: %s\n", address.get(), error->message);
  }
}

}  // namespace

void openWithDesktop(const std::string& uri) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, reportLaunch,
                                          g_strdup(uri.c_str()));
}

void reportRefused(std::string_view uri) {
  const auto scheme = uri.substr(0, uri.find(':'));
  // A string_view need not end in NUL, so the length is passed along, as the int that printf
  // expects.
  std::fprintf(stderr, "[VORN desktop] refused to open a %.*s: address\n",
               static_cast<int>(scheme.size()), scheme.data());
}

}  // namespace vorn::shell::gtk
