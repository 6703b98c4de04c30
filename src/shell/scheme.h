#pragma once
// Custom URL scheme requests as the web view hands them over.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/call_limit.h"
#include "shell/once_sink.h"
#include "shell/types.h"

namespace vorn::shell {

struct SchemeRequest {
  std::string method;
  std::string uri;  // as the engine reports it; the path stays percent-encoded
  Headers headers;
  // Absent when the request carried none, or when it was larger than
  // kMaxCallBytes (then `bodyTooLarge` is set and nothing of it was read).
  std::optional<std::vector<std::uint8_t>> body;
  bool bodyTooLarge = false;
  std::string webviewLabel;  // the web view the request came from
};

struct SchemeResponse {
  int status = 200;
  Headers headers;  // Content-Type included, like any other header
  std::string body;
};

// Answers one scheme request. Copies share one request; the first call wins
// and later calls are ignored. Callable from any thread: the backend hands the
// answer to the engine on the thread the engine requires.
class SchemeResponder {
 public:
  using Finish = std::function<void(SchemeResponse)>;
  explicit SchemeResponder(Finish finish) : sink_(std::move(finish)) {}
  void respond(SchemeResponse response) const { sink_(std::move(response)); }

 private:
  OnceSink<SchemeResponse> sink_;
};

// Called on the UI thread for every request of a registered scheme.
using SchemeHandler = std::function<void(SchemeRequest, SchemeResponder)>;

}  // namespace vorn::shell
