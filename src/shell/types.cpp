/*
 * Finds a header's value by a linear scan that stops at the first match.
 */
#include "shell/types.h"

#include <strings.h>

namespace vorn::shell {

const std::string* findHeader(const Headers& headers, std::string_view name) {
  for (const auto& header : headers) {
    // Without the size check, "Accept" would match "Accept-Encoding".
    if (header.name.size() == name.size() &&
        strncasecmp(header.name.data(), name.data(), name.size()) == 0) {
      return &header.value;
    }
  }
  return nullptr;
}

}  // namespace vorn::shell
