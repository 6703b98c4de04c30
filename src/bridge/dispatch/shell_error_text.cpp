/*
 * Turns a shell error into the text a page sees by visiting the variant with one overload per kind
 * of refusal. There is no catch-all, so a new kind has to be worded here before this compiles.
 */
#include "bridge/dispatch/shell_error_text.h"

#include <variant>

namespace vorn::bridge {
namespace {

std::string storeIdText(const shell::DataStoreId& id) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Dashes go before bytes 4, 6, 8 and 10, which groups a 16-byte id as 8-4-4-4-12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    // High half first: 0xa7 gives "a7".
    out += kHex[id[i] >> 4];
    out += kHex[id[i] & 0xf];
  }
  return out;
}

struct Wording {
  std::string operator()(const shell::LabelTaken& taken) const {
    const char* kind = taken.kind == shell::LabelKind::Window ? "window" : "webview";
    return std::string("a ") + kind + " with label `" + taken.label + "` already exists";
  }
  std::string operator()(const shell::LoopNotRunning&) const {
    return "the event loop is not running";
  }
  std::string operator()(const shell::WebViewNotHosted&) const { return "webview not found"; }
  std::string operator()(const shell::FillsItsWindow&) const {
    return std::string(kCannotReparent);
  }
  std::string operator()(const shell::UnknownDataStore& store) const {
    return "no data store with identifier " + storeIdText(store.id);
  }
  // The platform's own reason is passed on unchanged.
  std::string operator()(const shell::PlatformFailure& failure) const { return failure.reason; }
};

}  // namespace

std::string shellErrorText(const shell::ShellError& error) {
  return std::visit(Wording{}, error);
}

}  // namespace vorn::bridge
