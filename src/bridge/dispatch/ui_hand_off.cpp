#include "bridge/dispatch/ui_hand_off.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "shell/shell.h"

namespace vorn::bridge {

namespace {

struct HandOff {
  std::mutex mutex;
  std::condition_variable changed;
  enum class State { Pending, Done, Dropped } state = State::Pending;

  void settle(State next) {
    {
      std::lock_guard lock(mutex);
      if (state != State::Pending) return;
      state = next;
    }
    changed.notify_all();
  }
};

// Destroyed with the last copy of the posted task: a task the loop threw
// away unrun wakes the waiter instead of leaving it waiting forever.
class DropNotice {
 public:
  explicit DropNotice(std::shared_ptr<HandOff> handOff) : handOff_(std::move(handOff)) {}
  DropNotice(const DropNotice&) = delete;
  DropNotice& operator=(const DropNotice&) = delete;
  ~DropNotice() { handOff_->settle(HandOff::State::Dropped); }

 private:
  std::shared_ptr<HandOff> handOff_;
};

}  // namespace

std::expected<void, std::string> runOnUi(shell::Shell& shell, std::function<void()> work) {
  if (!shell.loopRunning()) return std::unexpected(std::string(kEventLoopClosed));
  if (shell.onUiThread()) {
    work();
    return {};
  }
  auto handOff = std::make_shared<HandOff>();
  auto notice = std::make_shared<DropNotice>(handOff);
  shell.postToUi([handOff, notice, work = std::move(work)] {
    work();
    handOff->settle(HandOff::State::Done);
  });
  notice.reset();

  std::unique_lock lock(handOff->mutex);
  // The backend may neither run nor free tasks after its loop ends; look at
  // the loop now and then rather than trusting the drop notice alone.
  while (handOff->state == HandOff::State::Pending) {
    if (handOff->changed.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout &&
        !shell.loopRunning()) {
      break;
    }
  }
  if (handOff->state == HandOff::State::Done) return {};
  return std::unexpected(std::string(kEventLoopClosed));
}

}  // namespace vorn::bridge
