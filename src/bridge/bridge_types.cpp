/*
 * Lets copies of a responder share one atomic flag, so that at most one answer is delivered.
 */
#include "bridge/bridge_types.h"

#include <atomic>

namespace vorn::bridge {

struct Responder::State {
  Deliver deliver;
  std::atomic<bool> used{false};
};

Responder::Responder(Deliver deliver) : state_(std::make_shared<State>()) {
  state_->deliver = std::move(deliver);
}

void Responder::respond(BridgeResponse response) const {
  // Testing and setting in one step keeps two racing threads from both delivering.
  if (!state_ || state_->used.exchange(true)) return;
  state_->deliver(std::move(response));
}

bool Responder::answered() const { return state_ && state_->used.load(); }

}  // namespace vorn::bridge
