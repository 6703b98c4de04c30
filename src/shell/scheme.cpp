/*
 * Passes one answer per request to the finish callback: an atomic exchange on shared state lets
 * the first caller through and drops others.
 */
#include "shell/scheme.h"

#include <atomic>

namespace vorn::shell {

struct SchemeResponder::State {
  Finish finish;
  std::atomic<bool> used{false};
};

SchemeResponder::SchemeResponder(Finish finish) : state_(std::make_shared<State>()) {
  state_->finish = std::move(finish);
}

void SchemeResponder::respond(SchemeResponse response) const {
  if (!state_ || state_->used.exchange(true)) return;
  state_->finish(std::move(response));
}

}  // namespace vorn::shell
