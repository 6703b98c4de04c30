#pragma once
// Ties work queued for later to the life of the object it would touch: the
// object holds a Liveness, the queued task carries a Watch and asks it before
// it goes on. Both the asking and the object's death happen on the UI thread,
// so the answer stays true while the task runs.

#include <memory>

namespace vorn::shell {

class Liveness {
 public:
  class Watch {
   public:
    bool alive() const { return !token_.expired(); }

   private:
    friend class Liveness;
    explicit Watch(std::weak_ptr<const void> token) : token_(std::move(token)) {}
    std::weak_ptr<const void> token_;
  };

  Liveness() = default;
  // Each object has its own: a copy would keep the original's watches alive.
  Liveness(const Liveness&) = delete;
  Liveness& operator=(const Liveness&) = delete;

  Watch watch() const { return Watch(token_); }

 private:
  std::shared_ptr<const void> token_ = std::make_shared<char>(0);
};

}  // namespace vorn::shell
