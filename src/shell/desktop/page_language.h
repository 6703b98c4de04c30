#pragma once
// The language pages are told (navigator.language, Accept-Language), taken
// from the locale as the engine would take it. The C and POSIX locales, usual
// in containers and minimal installs, name no language; the engine would
// pass "C" on, which no site understands, so pages get US English there.

#include <string>
#include <string_view>

namespace vorn::shell {

// The language tag of a locale as setlocale names it: "de_DE.UTF-8" gives
// "de-DE", "C.UTF-8" gives "en-US".
std::string pageLanguage(std::string_view locale);

}  // namespace vorn::shell
