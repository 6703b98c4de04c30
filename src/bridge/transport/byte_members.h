#pragma once
// Payload members that carry bytes as JSON arrays of numbers. The reader keeps
// such an array as one block of bytes instead of a JSON value per number, which
// would take sixteen times the memory of the bytes.

#include <span>
#include <string_view>

namespace vorn::bridge {

// The members of `cmd`'s payload object that carry bytes; empty for most.
std::span<const std::string_view> byteMembersOf(std::string_view cmd);

}  // namespace vorn::bridge
