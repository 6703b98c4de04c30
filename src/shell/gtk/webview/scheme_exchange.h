#pragma once
// Custom scheme requests: from the engine's request object to the shell's
// plain records, and answers back.

#include <webkit2/webkit2.h>

#include <string>

#include "shell/scheme.h"

namespace vorn::shell::gtk {

// Reads method, address, headers and the whole body. UI thread.
SchemeRequest readSchemeRequest(WebKitURISchemeRequest* request, std::string webviewLabel);

// A responder that may be called from any thread. It keeps the request alive
// and finishes it on the UI thread; a request whose responders all go away
// unanswered is released without an answer and stays pending in the page.
SchemeResponder makeSchemeResponder(WebKitURISchemeRequest* request);

// Ends a request that no handler will answer. UI thread.
void refuseSchemeRequest(WebKitURISchemeRequest* request, const std::string& reason);

}  // namespace vorn::shell::gtk
