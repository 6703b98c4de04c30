#pragma once
// The one way the program dies: a report on standard error, then abort().

#include <source_location>
#include <string>
#include <string_view>

namespace vorn::app {

// Writes the calling thread's name, the source location and `message` to
// standard error in one write, then aborts: no unwinding, no exit status.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

// Writes all of `text` to standard error, unbuffered; gives up only on an
// error other than an interrupted call.
void writeToStderr(std::string_view text);

// The report text `fatal` writes (without aborting), for tests.
std::string fatalReport(std::string_view threadName, std::string_view message,
                        const std::source_location& where);

}  // namespace vorn::app
