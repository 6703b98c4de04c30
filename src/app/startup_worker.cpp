/*
 * Runs one callable on a temporary pthread and blocks the caller until it ends, turning a failure
 * to set up the thread into error text.
 */
#include "app/startup_worker.h"

#include <pthread.h>

#include <cstring>

#include "app/thread_name.h"

namespace vorn::app {

namespace {

void* workerMain(void* arg) {
  nameCurrentThread(kStartupWorkerName);
  (*static_cast<std::function<void()>*>(arg))();
  return nullptr;
}

// `code` is the return value of a pthread call; these report errors that way and not through
// errno.
std::string threadError(int code) {
  return "unable to create thread with 8MiB stack: " + std::string(std::strerror(code));
}

}  // namespace

std::expected<void, std::string> runOnStartupWorker(std::function<void()> work,
                                                    std::size_t stackBytes) {
  pthread_attr_t attributes;
  if (int rc = pthread_attr_init(&attributes); rc != 0) return std::unexpected(threadError(rc));
  // A refused stack size skips creation but still reaches the destroy call, so the attributes are
  // released on both paths.
  int rc = pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attributes, workerMain, &work);
  pthread_attr_destroy(&attributes);
  if (rc != 0) return std::unexpected(threadError(rc));
  // `work` lives on this frame, so the worker must be joined before leaving.
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace vorn::app
