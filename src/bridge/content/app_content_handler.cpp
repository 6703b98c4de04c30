#include "bridge/content/app_content_handler.h"

#include <exception>
#include <memory>
#include <utility>

#include "bridge/content/app_scheme.h"
#include "support/url/url.h"

namespace vorn::bridge {

std::string windowOriginOf(std::string_view initialUrl) {
  auto url = url::Url::parse(initialUrl);
  if (!url) return "null";
  auto kind = url->hostKind();
  if (kind == url::HostKind::None || kind == url::HostKind::Empty) return "null";
  std::string origin = url->scheme() + "://" + url->hostname();
  // The parser leaves the port empty when it is the scheme's default.
  if (auto port = url->port(); !port.empty()) origin += ":" + port;
  return origin;
}

shell::SchemeHandler makeAppContentHandler(shell::Shell& shell,
                                           const config::PackagedAssets& assets,
                                           std::string windowOrigin) {
  auto origin = std::make_shared<const std::string>(std::move(windowOrigin));
  return [&shell, &assets, origin](shell::SchemeRequest request, shell::SchemeResponder responder) {
    // Method, headers and body do not change the answer; only the address
    // travels to the worker.
    shell.postToWorker([&assets, origin, uri = std::move(request.uri), responder] {
      try {
        responder.respond(answerAppRequest(uri, *origin, assets));
      } catch (const std::exception& error) {
        responder.respond(appSchemeFailure(*origin, error.what()));
      }
    });
  };
}

}  // namespace vorn::bridge
