#pragma once
// The keys an accelerator text may name: the W3C UI Events `code` values and
// their short aliases.

#include <optional>
#include <string_view>

namespace vorn::shell::menu {

// The canonical `code` name ("KeyQ", "ArrowUp", "Numpad5") of the key that
// `upperToken` names, or nullopt. The token must already be upper case.
std::optional<std::string_view> keyCodeFor(std::string_view upperToken);

}  // namespace vorn::shell::menu
