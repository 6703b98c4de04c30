/*
 * Ends the process with a one-line report. The report is put together in full as one string, then
 * goes straight to the descriptor through a retrying write loop, and only then does the process
 * abort.
 */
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
  // The last match counts, so "/home/src/x/src/app/a.cpp" shortens to "src/app/a.cpp"; a path
  // without "/src/" is kept whole.
  const auto at = path.rfind("/src/");
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

}  // namespace

void writeToStderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // A write may take only part of the text; the next round continues with what is left.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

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
  writeToStderr(fatalReport(currentThreadName(), message, where));
  std::abort();
}

}  // namespace vorn::app
