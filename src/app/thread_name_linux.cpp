/*
 * Keeps a thread's full name in thread-local storage and hands the kernel a shortened copy, read
 * back only when no full name is stored.
 */
#include "app/thread_name.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorn::app {

namespace {
constexpr std::size_t kKernelNameLimit = 15;
thread_local std::string fullName;
}  // namespace

void nameCurrentThread(std::string_view name) {
  fullName = std::string(name);
  // Linux rejects a longer name outright, so it is cut first: "generated kovra context creation"
  // becomes "generated kovra".
  const std::string kernelName(name.substr(0, kKernelNameLimit));
  pthread_setname_np(pthread_self(), kernelName.c_str());
}

std::string currentThreadName() {
  if (!fullName.empty()) return fullName;
  // On Linux the first thread's id equals the process id.
  if (::getpid() == static_cast<pid_t>(::syscall(SYS_gettid))) return "main";
  char buffer[kKernelNameLimit + 1] = {};
  if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) == 0 && buffer[0] != '\0') {
    return buffer;
  }
  return "<unnamed>";
}

}  // namespace vorn::app
