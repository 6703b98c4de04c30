#include "app/fatal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/thread_name.h"

namespace vorn::app {

namespace {

// Build paths are absolute; from "src/" on is what a reader needs.
std::string_view shortPath(std::string_view path) {
  const auto at = path.rfind("/src/");
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

void writeAll(const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string fatalReport(std::string_view threadName, std::string_view message,
                        const std::source_location& where) {
  std::string report = "[VORN desktop] fatal error on thread '";
  report += threadName;
  report += "' at ";
  report += shortPath(where.file_name());
  report += ':' + std::to_string(where.line()) + ':' + std::to_string(where.column()) + ": ";
  report += message;
  report += '\n';
  return report;
}

void fatal(std::string_view message, std::source_location where) {
  writeAll(fatalReport(currentThreadName(), message, where));
  std::abort();
}

}  // namespace vorn::app
