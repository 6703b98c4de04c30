/*
 * Builds the WebKit context the web views run in and adjusts the process around it. The identifier
 * is checked before it becomes part of any path; the data manager, sandbox, language, cookie store
 * and certificate exceptions are then set up in turn, and the context is handed out only once all
 * of that is done. Failures return as text, and the owning pointers release whatever was built so
 * far. The proxy and scheme functions stand apart from this sequence.
 */
#include "shell/gtk/webview/web_context.h"

#include <clocale>

#include "shell/desktop/loopback_proxy.h"
#include "shell/desktop/page_language.h"
#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

std::string joinPath(const char* base, const std::string& leaf) {
  return takeString(g_build_filename(base, leaf.c_str(), nullptr));
}

// An empty name or "." would resolve to the base folder itself, ".." to its parent, and a slash
// would add folder levels. So "org.example.app" passes, while "a/b" is refused.
bool usableFolderName(const std::string& identifier) {
  return !identifier.empty() && identifier != "." && identifier != ".." &&
         identifier.find('/') == std::string::npos;
}

std::expected<void, std::string> trustCertificates(WebKitWebContext* context,
                                                   const std::vector<TrustedCertificate>& trusted) {
  // The first unreadable file ends the loop; exceptions added before it stay on the context, which
  // the caller then drops.
  for (const auto& entry : trusted) {
    GErrorPtr error;
    auto certificate = adopt(g_tls_certificate_new_from_file(entry.pemFile.c_str(), out(error)));
    if (!certificate) {
      return std::unexpected("cannot read certificate " + entry.pemFile + ": " + error->message);
    }
    // The exception covers this certificate on this host only; other hosts still go through normal
    // verification.
    webkit_web_context_allow_tls_certificate_for_host(context, certificate.get(),
                                                      entry.host.c_str());
  }
  return {};
}

// The language comes from the locale GTK took from the environment; the
// engine's web process, sandboxed, may not see the same locales.
void setPageLanguage(WebKitWebContext* context) {
  // A null second argument only queries the locale and changes nothing.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  const std::string language = pageLanguage(locale ? locale : "");
  const char* languages[] = {language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
}

}  // namespace

std::expected<GObjectPtr<WebKitWebContext>, std::string> createWebContext(
    const std::string& identifier, const std::vector<TrustedCertificate>& trusted) {
  if (!usableFolderName(identifier)) {
    return std::unexpected("the application identifier \"" + identifier +
                           "\" cannot name a data folder");
  }
  const std::string dataDir = joinPath(g_get_user_data_dir(), identifier);
  const std::string cacheDir = joinPath(g_get_user_cache_dir(), identifier);

  auto manager = adopt(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDir.c_str(),
                   "base-cache-directory", cacheDir.c_str(), nullptr)));
  // The context keeps its own reference to the manager, so the local one may go at the end of the
  // function.
  auto context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));

  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  setPageLanguage(context.get());
  // Cookies live in memory unless given a file; keep them with the rest of
  // the site data so a login survives a restart.
  const std::string cookieFile = joinPath(dataDir.c_str(), "cookies.sqlite");
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                               cookieFile.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  if (auto trustedOk = trustCertificates(context.get(), trusted); !trustedOk) {
    return std::unexpected(trustedOk.error());
  }
  return context;
}

void keepLoopbackOffProxies() {
  const char* lower = g_getenv("no_proxy");
  const char* upper = g_getenv("NO_PROXY");
  // Proxy resolvers read the lower-case name first.
  const std::string merged = noProxyWithLoopback(lower ? lower : upper ? upper : "");
  g_setenv("no_proxy", merged.c_str(), TRUE);
  // The upper-case name is rewritten only if it was already set, so both spellings agree; here the
  // pointer serves merely as a was-set flag.
  if (upper) g_setenv("NO_PROXY", merged.c_str(), TRUE);
}

void markSchemeSecure(WebKitWebContext* context, const std::string& scheme) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vorn::shell::gtk
