#pragma once
// Item texts are stored with '&' before the mnemonic letter; "&&" stands for
// one '&'.

#include <string>
#include <string_view>

namespace vorn::shell::menu {

// The text as shown: every single '&' removed, "&&" shown as one '&'.
std::string shownText(std::string_view stored);

// The text in the underline convention ('_' before the mnemonic letter, "__"
// for a literal '_'): the first single '&' becomes the mnemonic, later ones
// are dropped.
std::string underlinedText(std::string_view stored);

}  // namespace vorn::shell::menu
