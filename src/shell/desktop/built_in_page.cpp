/*
 * Composes the addresses of the shell's own pages and recognises them again. Both directions use
 * the same origin, folder and page names, so a page added to one side must be added to the other.
 * The failed address and the reason travel as encoded query values.
 */
#include "shell/desktop/built_in_page.h"

#include <array>
#include <utility>

#include "shell/app_content.h"
#include "support/url/percent_encode.h"

namespace vorn::shell {
namespace {

constexpr std::string_view kFolder = "/shell/";
constexpr std::string_view kUnreachablePage = "unreachable.html";
constexpr std::string_view kCrashPage = "crashed.html";

// The last entry doubles as the fallback in plainReason, so the general wording has to stay at the
// end.
constexpr std::array<std::pair<LoadFailure, std::string_view>, 6> kReasons{{
    {LoadFailure::NameNotResolved, "The server's name could not be found."},
    {LoadFailure::ConnectionRefused, "The server refused the connection."},
    {LoadFailure::TimedOut, "The server took too long to answer."},
    {LoadFailure::NetworkUnreachable, "This computer is not connected to a network."},
    {LoadFailure::Tls, "The server's secure connection could not be verified."},
    {LoadFailure::ConnectionFailed, "The connection to the server failed."},
}};

std::string base() {
  return std::string(kAppContentOrigin) + std::string(kFolder);
}

// Encoded as a component so that an '&' or '#' inside an address does not end its query value
// early.
std::string queryValue(std::string_view text) {
  return url::percentEncode(text, url::EncodeSet::Component);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string_view plainReason(LoadFailure failure) {
  for (const auto& [kind, text] : kReasons) {
    if (kind == failure) return text;
  }
  return kReasons.back().second;
}

std::string unreachablePageUrl(std::string_view address, LoadFailure failure) {
  return base() + std::string(kUnreachablePage) + "?address=" + queryValue(address) +
         "&reason=" + queryValue(plainReason(failure));
}

std::string crashPageUrl(std::string_view address) {
  return base() + std::string(kCrashPage) + "?address=" + queryValue(address);
}

bool isBuiltInPage(std::string_view url) {
  if (!startsWith(url, kAppContentOrigin)) return false;
  url.remove_prefix(kAppContentOrigin.size());
  // The folder's leading slash must follow the origin directly, so a longer host such as
  // "localhost.example" does not match.
  if (!startsWith(url, kFolder)) return false;
  std::string_view page = url.substr(kFolder.size());
  // Without a query or fragment the search gives npos and the whole name is kept.
  page = page.substr(0, page.find_first_of("?#"));
  return page == kUnreachablePage || page == kCrashPage;
}

}  // namespace vorn::shell
