// Scheme-transport requests: "<uri>\n<header lines 'Name: value'>\n\n<body>".
#include "bridge/transport/primary_transport.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  std::string_view text = fuzz::textOf(data, size);
  shell::SchemeRequest request;
  request.method = "POST";
  request.webviewLabel = "main";
  const auto head = text.find("\n\n");
  // Without a blank line `head` is npos and the whole text is read as head. At least one part
  // comes back, so `headers[0]` exists; the 64th part keeps all remaining lines unsplit.
  const auto headers = fuzz::parts(text.substr(0, head), 64);
  request.uri = std::string(headers[0]);
  for (std::size_t i = 1; i < headers.size(); ++i) {
    // The first ": " divides the line, so "A: b: c" gives name "A" and value "b: c".
    const auto colon = headers[i].find(": ");
    if (colon == std::string_view::npos) continue;
    request.headers.push_back(
        {std::string(headers[i].substr(0, colon)), std::string(headers[i].substr(colon + 2))});
  }
  if (head != std::string_view::npos) {
    const auto body = text.substr(head + 2);
    request.body = std::vector<std::uint8_t>(body.begin(), body.end());
  }
  if (auto call = bridge::decodePrimaryRequest(std::move(request))) {
    (void)bridge::renderPrimaryAnswer(bridge::ok(std::move(call->body)));
  }
  return 0;
}
