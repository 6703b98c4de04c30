#pragma once
// The shell's own pages, shown in place of a page that could not be loaded
// or whose engine process died. They are packaged with the app content and
// served by its scheme, so they have exactly the rights of any app content
// page. The address they are about travels in the query.

#include <string>
#include <string_view>

#include "shell/app_content.h"

namespace vorn::shell {

inline constexpr std::string_view kBuiltInPageScheme = kAppContentScheme;

// Why a main frame could not be loaded, as far as the network goes.
enum class LoadFailure {
  NameNotResolved,
  ConnectionRefused,
  TimedOut,
  NetworkUnreachable,
  Tls,
  ConnectionFailed,
};

// The reason in plain words, as the page shows it.
std::string_view plainReason(LoadFailure failure);

std::string unreachablePageUrl(std::string_view address, LoadFailure failure);
std::string crashPageUrl(std::string_view address);

// True for the addresses above, whatever their query.
bool isBuiltInPage(std::string_view url);

}  // namespace vorn::shell
