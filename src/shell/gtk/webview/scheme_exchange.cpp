#include "shell/gtk/webview/scheme_exchange.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/main_context_task.h"

namespace vorn::shell::gtk {
namespace {

void collectHeader(const char* name, const char* value, gpointer data) {
  static_cast<Headers*>(data)->push_back(Header{name, value});
}

// A call brings about ten headers; room for them up front spares the vector
// its regrowth on every request.
constexpr std::size_t kUsualHeaderCount = 16;

Headers readHeaders(WebKitURISchemeRequest* request) {
  Headers headers;
  headers.reserve(kUsualHeaderCount);
  if (SoupMessageHeaders* soupHeaders = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(soupHeaders, collectHeader, &headers);
  }
  return headers;
}

bool methodWithoutBody(std::string_view method) {
  return method == "GET" || method == "HEAD";
}

// The body's size as the request or its stream tells it without reading:
// a hint for one exact allocation, never trusted as the limit check.
std::optional<std::uint64_t> announcedSize(GInputStream* stream, const Headers& headers) {
  if (const std::string* length = findHeader(headers, "Content-Length")) {
    std::uint64_t value = 0;
    const auto* end = length->data() + length->size();
    if (auto [at, error] = std::from_chars(length->data(), end, value);
        error == std::errc() && at == end) {
      return value;
    }
  }
  if (!G_IS_SEEKABLE(stream) || !g_seekable_can_seek(G_SEEKABLE(stream))) return std::nullopt;
  GSeekable* seekable = G_SEEKABLE(stream);
  const goffset start = g_seekable_tell(seekable);
  if (!g_seekable_seek(seekable, 0, G_SEEK_END, nullptr, nullptr)) return std::nullopt;
  const goffset end = g_seekable_tell(seekable);
  if (!g_seekable_seek(seekable, start, G_SEEK_SET, nullptr, nullptr) || end < start) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(end - start);
}

constexpr std::size_t kFirstUnannouncedBuffer = 4 * 1024;
// A body past the first buffer is a large one: it grows from here by doubling.
constexpr std::size_t kGrownBuffer = 64 * 1024;

struct BodyRead {
  std::optional<std::vector<std::uint8_t>> body;
  bool tooLarge = false;
};

// Reads straight into the one vector the call keeps; stops, and drops what
// it read, as soon as the body proves larger than kMaxCallBytes.
BodyRead readBody(WebKitURISchemeRequest* request, std::string_view method,
                  const Headers& headers) {
  auto stream = adopt(webkit_uri_scheme_request_get_http_body(request));
  // The engine gives no stream for an empty body; a POST still carried one.
  if (!stream) {
    if (methodWithoutBody(method)) return {};
    return {std::vector<std::uint8_t>{}, false};
  }
  const auto announced = announcedSize(stream.get(), headers);
  if (announced && *announced > kMaxCallBytes) return {std::nullopt, true};
  // The engine hands over a stream of data it already holds in this process,
  // so reading it to the end here does not wait on the network. Its streams
  // announce no size, and most calls carry a few hundred bytes: the first
  // buffer is small, since every byte of it is cleared before the read.
  std::vector<std::uint8_t> body;
  body.resize(announced ? static_cast<std::size_t>(*announced) : kFirstUnannouncedBuffer);
  std::size_t filled = 0;
  std::uint8_t probe = 0;
  for (;;) {
    // A full buffer is checked for more with one probe byte before it grows,
    // so an exactly announced body is never reallocated.
    const bool full = filled == body.size();
    void* into = full ? &probe : body.data() + filled;
    const gsize room = full ? 1 : body.size() - filled;
    const gssize got = g_input_stream_read(stream.get(), into, room, nullptr, nullptr);
    if (got <= 0) break;
    if (filled + static_cast<std::size_t>(got) > kMaxCallBytes) return {std::nullopt, true};
    if (full) {
      body.resize(std::min(std::max(body.size() * 2, kGrownBuffer), kMaxCallBytes));
      body[filled] = probe;
    }
    filled += static_cast<std::size_t>(got);
  }
  body.resize(filled);
  return {std::move(body), false};
}

void deleteBody(gpointer body) {
  delete static_cast<std::string*>(body);
}

void finish(WebKitURISchemeRequest* request, SchemeResponse answer) {
  // The engine reads the body from the answer's own buffer, not a copy.
  auto* body = new std::string(std::move(answer.body));
  const auto size = body->size();
  GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), size, deleteBody, body));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));

  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& header : answer.headers) {
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  }
  if (const std::string* type = findHeader(answer.headers, "Content-Type")) {
    webkit_uri_scheme_response_set_content_type(response.get(), type->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Owns one reference to the request; released on the UI thread, since the
// engine's objects are not meant to die elsewhere.
struct PendingRequest {
  GObjectPtr<WebKitURISchemeRequest> request;
  explicit PendingRequest(WebKitURISchemeRequest* r) : request(retain(r)) {}
  ~PendingRequest() {
    // The reference rides in the task and is dropped with it on the loop.
    runOnMainContext([held = std::shared_ptr<WebKitURISchemeRequest>(std::move(request))] {});
  }
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
};

}  // namespace

SchemeRequest readSchemeRequest(WebKitURISchemeRequest* request, std::string webviewLabel) {
  SchemeRequest out;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  out.method = method ? method : "GET";
  out.uri = webkit_uri_scheme_request_get_uri(request);
  out.headers = readHeaders(request);
  auto read = readBody(request, out.method, out.headers);
  out.body = std::move(read.body);
  out.bodyTooLarge = read.tooLarge;
  out.webviewLabel = std::move(webviewLabel);
  return out;
}

SchemeResponder makeSchemeResponder(WebKitURISchemeRequest* request) {
  auto pending = std::make_shared<PendingRequest>(request);
  return SchemeResponder([pending](SchemeResponse answer) {
    // Answers given inside the engine's callback finish there, without a trip
    // through the main loop; answers from workers are handed to it.
    runOnMainContext([pending, answer = std::move(answer)]() mutable {
      finish(pending->request.get(), std::move(answer));
    });
  });
}

void refuseSchemeRequest(WebKitURISchemeRequest* request, const std::string& reason) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, reason.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

}  // namespace vorn::shell::gtk
