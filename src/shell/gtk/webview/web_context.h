#pragma once
// The one web context that every web view of the process shares.

#include <webkit2/webkit2.h>

#include <expected>
#include <string>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/gtk_shell.h"

namespace vorn::shell::gtk {

// Creates the context with website data kept under the user's data and cache
// folders in a sub-folder named by `identifier`, and with the web-process
// sandbox on. Must run before the first web view exists: the engine refuses
// to change sandboxing once a web process has started.
std::expected<GObjectPtr<WebKitWebContext>, std::string> createWebContext(
    const std::string& identifier, const std::vector<TrustedCertificate>& trusted);

// Keeps the engine's network traffic to this machine off any proxy of the
// environment. The engine's network process takes the environment along when
// it starts; changing it is safe only before any thread runs.
void keepLoopbackOffProxies();

// Lets https pages reach `scheme` (no mixed-content block) and read its
// answers under CORS.
void markSchemeSecure(WebKitWebContext* context, const std::string& scheme);

}  // namespace vorn::shell::gtk
