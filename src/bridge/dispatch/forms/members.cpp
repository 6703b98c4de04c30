/*
 * Holds the shared wording for an absent required member.
 */
#include "bridge/dispatch/forms/members.h"

namespace vorn::bridge::args {

std::string missingField(std::string_view name) {
  return "missing field `" + std::string(name) + "`";
}

}  // namespace vorn::bridge::args
