#pragma once
// Answers requests of the app content scheme ("kovra://localhost/...") from
// the packaged assets. Pure: no engine, no threads; the handler in the bridge
// runs it on a worker.

#include <string>
#include <string_view>

#include "config/packaged_assets.h"
#include "shell/scheme.h"

namespace vorn::bridge {

// The request path an address asks for: no query or fragment, only what
// follows "kovra://localhost", without one trailing and one leading "/",
// percent-decoded; "index.html" when nothing is left.
std::string requestPathOf(std::string_view uri);

// The one answer to a request for `uri`: the asset with status 200, or the
// failure response. `windowOrigin` is sent back as the allowed origin.
shell::SchemeResponse answerAppRequest(std::string_view uri, std::string_view windowOrigin,
                                       const config::PackagedAssets& assets);

// Status 500, "text/plain", the text as the body.
shell::SchemeResponse appSchemeFailure(std::string_view windowOrigin, std::string text);

}  // namespace vorn::bridge
