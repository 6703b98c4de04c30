#include "shell/desktop/page_language.h"

#include <algorithm>

namespace vorn::shell {
namespace {

constexpr std::string_view kLanguageOfUntaggedLocales = "en-US";

}  // namespace

std::string pageLanguage(std::string_view locale) {
  // Without its character set and modifier: "sr_RS.UTF-8@latin" -> "sr_RS".
  std::string name(locale.substr(0, locale.find_first_of(".@")));
  if (name.empty() || name == "C" || name == "POSIX")
    return std::string(kLanguageOfUntaggedLocales);
  std::ranges::replace(name, '_', '-');
  return name;
}

}  // namespace vorn::shell
