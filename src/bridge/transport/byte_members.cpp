/*
 * Finds a command's byte-carrying payload members by exact name in a compile-time table; an
 * unlisted command gets an empty span.
 */
#include "bridge/transport/byte_members.h"

#include <array>

namespace vorn::bridge {
namespace {

// Returned spans point into this static array, so they stay valid for the whole run.
constexpr std::array<std::string_view, 1> kImageNew{"rgba"};

struct CommandBytes {
  std::string_view cmd;
  std::span<const std::string_view> members;
};

constexpr std::array<CommandBytes, 1> kCommands{{
    {"plugin:image|new", kImageNew},
}};

}  // namespace

std::span<const std::string_view> byteMembersOf(std::string_view cmd) {
  for (const auto& entry : kCommands) {
    if (entry.cmd == cmd) return entry.members;
  }
  return {};
}

}  // namespace vorn::bridge
