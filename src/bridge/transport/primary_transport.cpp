/*
 * Serves calls that pages send as requests to a custom scheme. makePrimaryHandler builds the entry
 * point: it answers OPTIONS and unsupported methods itself, finds the web view, has
 * decodePrimaryRequest turn the POST into a BridgeRequest and hands that to the CallProcessor. The
 * processor's result comes back through a Responder and is rendered by renderPrimaryAnswer. A
 * request that never becomes a call gets status 405 or 500 with plain text, whereas a call's own
 * outcome, error or not, has status 200 and is told apart by the "Kovra-Response" header.
 */
#include "bridge/transport/primary_transport.h"

#include "bridge/transport/call_processing.h"
#include "bridge/transport/json_text.h"
#include "bridge/transport/wire_text.h"
#include "shell/shell.h"
#include "support/url/url.h"

namespace vorn::bridge {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";

// The page can read the answer and its "Kovra-Response" header only with
// these; the engine applies them after the handler has run.
void addCorsHeaders(shell::SchemeResponse& response) {
  response.headers.push_back({"Access-Control-Allow-Origin", "*"});
  response.headers.push_back({"Access-Control-Expose-Headers", "Kovra-Response"});
}

// Base of the answers that have a body. It adds the CORS headers to failures too, so that the page
// can read their text.
shell::SchemeResponse answer(int status, std::string_view contentType, std::string body) {
  shell::SchemeResponse response;
  response.status = status;
  response.headers.push_back({"Content-Type", std::string(contentType)});
  response.body = std::move(body);
  addCorsHeaders(response);
  return response;
}

// The path of "ipc://localhost/<cmd>?..." without its leading '/'.
std::string_view encodedCommand(std::string_view uri) {
  if (const auto scheme = uri.find("://"); scheme != std::string_view::npos) {
    uri.remove_prefix(scheme + 3);
    const auto pathStart = uri.find_first_of("/?#");
    uri.remove_prefix(pathStart == std::string_view::npos ? uri.size() : pathStart);
  }
  uri = uri.substr(0, uri.find_first_of("?#"));
  if (uri.starts_with('/')) uri.remove_prefix(1);
  return uri;
}

// The error texts for one header, by what is wrong with it. notNumeric is read by callbackId
// alone.
struct HeaderTexts {
  std::string_view missing;
  std::string_view notText;
  std::string_view notNumeric;
};

// A header that must be present and readable as text.
std::expected<std::string_view, std::string> requiredText(const shell::Headers& headers,
                                                          std::string_view name,
                                                          const HeaderTexts& texts) {
  const std::string* value = shell::findHeader(headers, name);
  if (!value) return std::unexpected(std::string(texts.missing));
  if (!isHeaderText(*value)) return std::unexpected(std::string(texts.notText));
  // A view into the header's own string, valid only while `headers` is neither changed nor moved
  // from.
  return std::string_view(*value);
}

// Accepts decimal ids up to 4294967295; 4294967296 is refused with the same text as a value that
// is not a number.
std::expected<std::uint32_t, std::string> callbackId(const shell::Headers& headers,
                                                     std::string_view name,
                                                     const HeaderTexts& texts) {
  auto text = requiredText(headers, name, texts);
  if (!text) return std::unexpected(std::move(text.error()));
  const auto id = parseDecimalU32(*text);
  if (!id) return std::unexpected(std::string(texts.notNumeric));
  return *id;
}

// Takes the bytes over rather than copying them: a body is read only once
// and kept only once.
std::expected<BridgeBody, std::string> decodeBody(std::string_view contentType,
                                                  const std::string& headerValue,
                                                  std::optional<Bytes>& body,
                                                  std::string_view cmd) {
  // An absent body counts as empty bytes here and as an empty object for JSON, so a call without
  // arguments needs no body.
  if (contentType == kOctetStream) return BridgeBody(body ? std::move(*body) : Bytes());
  if (contentType == kJson) {
    if (!body || body->empty()) return BridgeBody(Json::object());
    // The parser reads straight from the body's memory, so the body must stay in place until the
    // parse has returned. `cmd` decides which members arrive as binary values.
    auto value = parsePayloadText(
        std::string_view(reinterpret_cast<const char*>(body->data()), body->size()), cmd);
    body.reset();  // the text is not needed once its value exists
    if (!value) return std::unexpected(std::move(value.error()));
    return BridgeBody(std::move(*value));
  }
  // The message quotes the header as it was sent, parameters included, not the reduced type that
  // was compared.
  return std::unexpected("content type " + headerValue + " is not implemented");
}

// Pages send every call from the same origin: the last one checked is kept,
// per thread, with its serialisation.
std::expected<std::string, std::string> serialisedOrigin(std::string_view origin) {
  thread_local std::string lastOrigin;
  thread_local std::string lastHref;
  // A non-empty lastHref marks the cache as filled. Both strings are replaced only after a
  // successful parse, so a bad origin leaves the last good pair in place and is parsed anew each
  // time it comes.
  if (!lastHref.empty() && lastOrigin == origin) return lastHref;
  const auto url = url::Url::parse(origin);
  if (!url) return std::unexpected("Origin header is not a valid URL");
  lastOrigin = std::string(origin);
  lastHref = url->href();
  return lastHref;
}

}  // namespace

// The order of the checks decides which failure the page is told when there are several: content
// type, invoke key, origin, callback ids, then the body. The request is taken by value so that its
// body and headers can be moved into the call.
std::expected<BridgeRequest, std::string> decodePrimaryRequest(shell::SchemeRequest request) {
  BridgeRequest call;
  call.webviewLabel = request.webviewLabel;
  // Decoded only after the path has been cut out, so an encoded "%3F" or "%2F" stays part of the
  // command instead of ending it.
  call.cmd = url::percentDecodeLossy(encodedCommand(request.uri));

  // The defaults hold when Content-Type is absent or not readable as text; a readable value that
  // does not parse is an error. For "Application/JSON; charset=utf-8", contentType becomes
  // "application/json" while contentTypeValue keeps the full text for messages.
  std::string contentTypeValue(kOctetStream);
  std::string contentType(kOctetStream);
  if (const auto* value = shell::findHeader(request.headers, "Content-Type");
      value && isHeaderText(*value)) {
    const auto essence = mediaTypeEssence(*value);
    if (!essence) return std::unexpected("unknown content type");
    contentType = *essence;
    contentTypeValue = *value;
  }

  auto key = requiredText(
      request.headers, "Kovra-Invoke-Key",
      {"missing Kovra-Invoke-Key header", "Kovra invoke key header value must be a string", ""});
  if (!key) return std::unexpected(std::move(key.error()));
  call.bridgeKey = std::string(*key);

  auto origin = requiredText(request.headers, "Origin",
                             {"missing Origin header", "Origin header value must be a string", ""});
  if (!origin) return std::unexpected(std::move(origin.error()));
  auto url = serialisedOrigin(*origin);
  if (!url) return std::unexpected(std::move(url.error()));
  call.url = std::move(*url);

  auto callback =
      callbackId(request.headers, "Kovra-Callback",
                 {"missing Kovra-Callback header", "Kovra callback header value must be a string",
                  "Kovra callback header value must be a numeric string"});
  if (!callback) return std::unexpected(std::move(callback.error()));
  call.callback = *callback;

  auto error =
      callbackId(request.headers, "Kovra-Error",
                 {"missing Kovra-Error header", "Kovra error header value must be a string",
                  "Kovra error header value must be a numeric string"});
  if (!error) return std::unexpected(std::move(error.error()));
  call.error = *error;

  // Must precede decodeBody, which takes a missing body for an empty one and would let a body that
  // was not read pass as a call without arguments.
  if (request.bodyTooLarge) return std::unexpected(std::string(kBodyTooLargeText));
  auto body = decodeBody(contentType, contentTypeValue, request.body, call.cmd);
  if (!body) return std::unexpected(std::move(body.error()));
  call.body = std::move(*body);

  // Moved last: `key` and `origin` are views into these headers, and the lookups above need them
  // in place.
  call.headers = std::move(request.headers);
  return call;
}

// Allowing all headers lets the page send its "Kovra-" headers and a JSON content type across
// origins. POST needs no mention, as CORS permits it without a listed method.
shell::SchemeResponse preflightAnswer() {
  shell::SchemeResponse response;
  response.status = 200;
  response.headers.push_back({"Access-Control-Allow-Headers", "*"});
  addCorsHeaders(response);
  return response;
}

shell::SchemeResponse methodNotAllowedAnswer() {
  return answer(405, "text/plain", "only POST and OPTIONS are allowed");
}

// Carries no "Kovra-Response" header, which distinguishes it from an error that the call itself
// returned.
shell::SchemeResponse failureAnswer(std::string text) {
  return answer(500, "text/plain", std::move(text));
}

shell::SchemeResponse renderPrimaryAnswer(const BridgeResponse& response) {
  auto withResult = [](std::string_view outcome, std::string_view type, std::string body) {
    auto rendered = answer(200, type, std::move(body));
    rendered.headers.push_back({"Kovra-Response", std::string(outcome)});
    return rendered;
  };
  auto errorAnswer = [&](const Json& value) {
    // Replaces invalid UTF-8 instead of throwing. This is also the fallback when a result cannot
    // be serialised, so it must not fail for the same reason.
    return withResult("error", kJson, value.dump(-1, ' ', false, Json::error_handler_t::replace));
  };
  if (const auto* err = std::get_if<BridgeErr>(&response)) return errorAnswer(err->value);
  const auto& body = std::get<BridgeOk>(response).body;
  if (const auto* bytes = std::get_if<Bytes>(&body)) {
    // One block copy; a copy through the iterators would go byte by byte.
    return withResult("ok", kOctetStream,
                      std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  }
  // Results are serialised strictly: invalid UTF-8 in one turns the whole answer into an error
  // whose value is the serialiser's message, rather than altering the data silently.
  auto text = toJsonText(std::get<Json>(body));
  if (!text) return errorAnswer(Json(std::move(text.error())));
  return withResult("ok", kJson, std::move(*text));
}

shell::SchemeHandler makePrimaryHandler(shell::Shell& shell,
                                        std::shared_ptr<const CallProcessor> processor) {
  // The shell is captured by reference and must outlive the handler; the processor is kept alive
  // by the shared pointer.
  return [&shell, processor](shell::SchemeRequest request, shell::SchemeResponder responder) {
    if (request.method == "OPTIONS") return responder.respond(preflightAnswer());
    if (request.method != "POST") return responder.respond(methodNotAllowedAnswer());
    // Looked up before the request is moved into the decoder, since the label is part of it.
    const shell::WebView* webview = shell.webview(request.webviewLabel);
    if (!webview) return responder.respond(failureAnswer("failed to acquire webview reference"));
    auto call = decodePrimaryRequest(std::move(request));
    if (!call) return responder.respond(failureAnswer(std::move(call.error())));
    // The responder is captured by copy, so the answer does not depend on this handler's own
    // parameter still existing.
    processor->process(std::move(*call), *webview, Responder([responder](BridgeResponse response) {
                         responder.respond(renderPrimaryAnswer(response));
                       }));
  };
}

}  // namespace vorn::bridge
