/*
 * Builds a web context whose site data and cache live in folders named after the application, and
 * registers custom schemes with a context's security manager. createWebContext validates the
 * identifier, creates the context over the two folders, then sets the sandbox, the cookie file and
 * the certificate exceptions. A bad identifier or an unreadable certificate comes back as an error
 * text; on success the caller owns the context.
 */
#include "shell/gtk/web_context.h"

namespace vorn::shell::gtk {
namespace {

std::string joinPath(const char* base, const std::string& leaf) {
  gchar* joined = g_build_filename(base, leaf.c_str(), nullptr);
  std::string out(joined);
  g_free(joined);
  return out;
}

// The identifier must be exactly one path component: "." would mean the shared base directory,
// ".." its parent, and a slash would lead into nested folders. "org.example.app" passes.
bool usableFolderName(const std::string& identifier) {
  return !identifier.empty() && identifier != "." && identifier != ".." &&
         identifier.find('/') == std::string::npos;
}

std::expected<void, std::string> trustCertificates(WebKitWebContext* context,
                                                   const std::vector<TrustedCertificate>& trusted) {
  // Stops at the first file that cannot be read. Exceptions already added stay in the context, so
  // the caller discards it on error.
  for (const auto& entry : trusted) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(entry.pemFile.c_str(), &error);
    if (!certificate) {
      std::string message = "cannot read certificate " + entry.pemFile + ": " + error->message;
      g_error_free(error);
      return std::unexpected(message);
    }
    // The exception holds for this certificate on this host only.
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, entry.host.c_str());
    g_object_unref(certificate);
  }
  return {};
}

}  // namespace

std::expected<WebKitWebContext*, std::string> createWebContext(
    const std::string& identifier, const std::vector<TrustedCertificate>& trusted) {
  if (!usableFolderName(identifier)) {
    return std::unexpected("the application identifier \"" + identifier +
                           "\" cannot name a data folder");
  }
  const std::string dataDir = joinPath(g_get_user_data_dir(), identifier);
  const std::string cacheDir = joinPath(g_get_user_cache_dir(), identifier);

  WebKitWebsiteDataManager* manager = WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDir.c_str(),
                   "base-cache-directory", cacheDir.c_str(), nullptr));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // The context keeps its own reference to the manager.
  g_object_unref(manager);

  // Has to be set before the context starts its first web process.
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // Cookies live in memory unless given a file; keep them with the rest of
  // the site data so a login survives a restart.
  const std::string cookieFile = joinPath(dataDir.c_str(), "cookies.sqlite");
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               cookieFile.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  if (auto trustedOk = trustCertificates(context, trusted); !trustedOk) {
    g_object_unref(context);
    return std::unexpected(trustedOk.error());
  }
  return context;
}

void markSchemeSecure(WebKitWebContext* context, const std::string& scheme) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Two separate properties: the first makes the scheme count as secure content, the second lets
  // cross-origin requests to it follow the CORS rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vorn::shell::gtk
