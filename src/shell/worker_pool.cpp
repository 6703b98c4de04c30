/*
 * Workers take tasks from one shared queue in posting order; the destructor lets them empty it
 * before joining.
 */
#include "shell/worker_pool.h"

namespace vorn::shell {

WorkerPool::WorkerPool(std::size_t threads) {
  // With no threads, posted tasks would never run.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping and drained
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the mutex released, so other workers can proceed and the task itself may call
    // post().
    task();
  }
}

}  // namespace vorn::shell
