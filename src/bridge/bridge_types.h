#pragma once
// One call from a page and its one answer, the same for both transports.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/once_sink.h"
#include "shell/types.h"

namespace vorn::bridge {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A payload: a JSON value or raw bytes.
using BridgeBody = std::variant<Json, Bytes>;

struct BridgeRequest {
  std::string cmd;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  std::string url;  // the caller's page address (absolute, serialised)
  BridgeBody body = Json::object();
  shell::Headers headers;
  std::string bridgeKey;  // the key the page presented
  std::string webviewLabel;
};

struct BridgeOk {
  BridgeBody body;
};
struct BridgeErr {
  Json value;
};
using BridgeResponse = std::variant<BridgeOk, BridgeErr>;

inline BridgeResponse ok(BridgeBody body) {
  return BridgeOk{std::move(body)};
}
// A refusal: every failure a page sees is one JSON string.
inline BridgeResponse fail(std::string text) {
  return BridgeErr{Json(std::move(text))};
}

// Delivers the one answer of a call. Copies share the call; the first answer
// wins. Callable from any thread.
class Responder {
 public:
  using Deliver = std::function<void(BridgeResponse)>;
  Responder() = default;
  explicit Responder(Deliver deliver) : sink_(std::move(deliver)) {}
  void respond(BridgeResponse response) const { sink_(std::move(response)); }
  bool answered() const { return sink_.used(); }

 private:
  shell::OnceSink<BridgeResponse> sink_;
};

}  // namespace vorn::bridge
