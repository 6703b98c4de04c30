#pragma once
// A one-shot receiver shared by copies: the first value delivered wins and
// later ones are dropped. Safe to call from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace vorn::shell {

template <typename Value>
class OnceSink {
 public:
  using Deliver = std::function<void(Value)>;

  OnceSink() = default;
  explicit OnceSink(Deliver deliver) : state_(std::make_shared<State>(std::move(deliver))) {}

  void operator()(Value value) const {
    if (!state_ || state_->used.exchange(true)) return;
    state_->deliver(std::move(value));
  }
  bool used() const { return state_ && state_->used.load(); }

 private:
  struct State {
    explicit State(Deliver d) : deliver(std::move(d)) {}
    Deliver deliver;
    std::atomic<bool> used{false};
  };
  std::shared_ptr<State> state_;
};

}  // namespace vorn::shell
