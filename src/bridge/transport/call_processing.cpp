#include "bridge/transport/call_processing.h"

#include <cstdio>
#include <exception>

#include "bridge/dispatch/dispatch.h"
#include "shell/shell.h"

namespace vorn::bridge {

bool keysMatch(std::string_view presented, std::string_view expected) {
  // Every byte of the expected key is visited whatever the input; only the
  // length, which is public, shortcuts nothing either.
  unsigned char difference = presented.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char given = i < presented.size() ? presented[i] : '\0';
    difference |= static_cast<unsigned char>(given ^ expected[i]);
  }
  return difference == 0;
}

CallProcessor::CallProcessor(std::string bridgeKey, Authorize authorize, Dispatch dispatch,
                             Report report)
    : bridgeKey_(std::move(bridgeKey)),
      authorize_(std::move(authorize)),
      dispatch_(std::move(dispatch)),
      report_(std::move(report)) {
  if (!report_) {
    report_ = [](std::string_view line) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
  }
}

void CallProcessor::process(BridgeRequest request, const shell::WebView& webview,
                            Responder responder) const {
  if (!keysMatch(request.bridgeKey, bridgeKey_)) {
    report_(kWrongKeyLine);
    return;
  }
  auto grants = authorize_(request.cmd, request.url, webview.windowLabel(), request.webviewLabel);
  if (!grants) {
    responder.respond(fail(std::move(grants.error())));
    return;
  }
  CommandCall call;
  if (const auto key = splitModuleKey(request.cmd)) {
    call.module = std::string(key->module);
    call.command = std::string(key->command);
  }
  call.request = std::move(request);
  call.grants = std::move(*grants);
  call.responder = responder;
  try {
    dispatch_(std::move(call));
  } catch (const std::exception& error) {
    // A command that throws still owes the page its one answer; the responder
    // ignores this if the command answered before throwing.
    responder.respond(fail(error.what()));
  }
}

}  // namespace vorn::bridge
