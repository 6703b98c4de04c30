#pragma once
// The shell's own pages, shown in place of a page that could not be loaded
// or whose engine process died. They are packaged with the app content and
// served by its scheme, so they have exactly the rights of any app content
// page. The address they are about travels in the query.

#include <string>
#include <string_view>

#include "shell/shell_event.h"

namespace vorn::shell {

// The reason in plain words, as the page shows it.
std::string_view plainReason(LoadFailure failure);

std::string unreachablePageUrl(std::string_view address, LoadFailure failure);
std::string crashPageUrl(std::string_view address);

// True for the addresses above, whatever their query.
bool isBuiltInPage(std::string_view url);

}  // namespace vorn::shell
