#pragma once
// Thread names as reports show them. The kernel keeps at most 15 bytes of a
// thread's name, so the full name is also kept here for fatal reports. Each
// system has its thread_name_<os>.cpp.

#include <string>
#include <string_view>

namespace vorn::app {

// Names the calling thread: the full text for reports, the first 15 bytes
// for the kernel (what debuggers and `ps` show).
void nameCurrentThread(std::string_view name);

// The calling thread's name: the full name given above, "main" for the
// process's first thread, else what the kernel knows.
std::string currentThreadName();

}  // namespace vorn::app
