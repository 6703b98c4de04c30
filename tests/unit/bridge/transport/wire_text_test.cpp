/*
 * Checks UTF-8 repair and media type parsing against tables of exact results, then feeds generated
 * input to the primary and fallback decoders. The random test does not predict which inputs
 * decode; it asks only that each attempt ends in a value or a usable error.
 */
#include "bridge/transport/wire_text.h"

#include <gtest/gtest.h>

#include <random>

#include "bridge/transport/fallback_transport.h"
#include "bridge/transport/primary_transport.h"

namespace vorn::bridge {
namespace {

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  // A cut-off but so far valid sequence gets one replacement as a whole: E2 82 followed by x gives
  // one, then x. Bytes that form no valid prefix get one each, so ED A0 80 gives three.
  const std::vector<Case> cases{
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xFF", r},
      {"a\xC3", "a" + r},                   // truncated at the end
      {"\xE2\x82x", r + "x"},               // truncated inside
      {"\xED\xA0\x80", r + r + r},          // surrogate: no valid prefix
      {"\xC0\xAF", r + r},                  // overlong
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toValidUtf8(c.in), c.out) << c.in;
    // Ties the two functions together: repair leaves a text unchanged exactly when it is valid.
    EXPECT_EQ(isValidUtf8(c.in), c.in == c.out) << c.in;
  }
}

TEST(MediaType, EssenceOrNothing) {
  struct Case {
    std::string_view in;
    std::optional<std::string> out;
  };
  // Parameters are checked though not returned: one without '=' or without a name voids the whole
  // type, while a bare trailing ';' is accepted. A ';' inside quotes does not end the parameter.
  const std::vector<Case> cases{
      {"application/json", "application/json"},
      {" Application/JSON ; charset=\"a;b\" ; q=1", "application/json"},
      {"text/html;", "text/html"},
      {"application", std::nullopt},
      {"/json", std::nullopt},
      {"a b/c", std::nullopt},
      {"text/html; charset", std::nullopt},
      {"text/html; =x", std::nullopt},
      {"", std::nullopt},
      {"text/html; x=\"\\", std::nullopt},  // an escape at the very end
  };
  for (const auto& c : cases) EXPECT_EQ(mediaTypeEssence(c.in), c.out) << c.in;
}

// Random headers and bodies: decoding must end in a value or a failure text,
// never a crash (this runs under the sanitizers too).
TEST(MalformedInput, RandomRequestsAndMessagesDecodeOrFail) {
  // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
  std::mt19937 random(1234);
  auto bytes = [&](std::size_t max) {
    std::string text(random() % (max + 1), '\0');
    for (auto& c : text) c = static_cast<char>(random() % 256);
    return text;
  };
  const std::vector<std::string> names{"Content-Type",   "Kovra-Invoke-Key", "Origin",
                                       "Kovra-Callback", "Kovra-Error",      "X"};
  // Joined JSON pieces get further into the parser than random bytes would. Some are broken on
  // purpose, such as the cut escape and the lone 0xFF.
  const std::vector<std::string> fragments{
      "{", "}",  "[",     "]",    "\"cmd\":", "\"payload\":", "1",
      ",", "\"", "\\u00", "null", "\xff",     "-0e9999"};
  for (int round = 0; round < 3000; ++round) {
    shell::SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/" + bytes(20);
    for (const auto& name : names) {
      if (random() % 4) request.headers.push_back({name, bytes(12)});
    }
    // Often adds a second Content-Type beside a random one, so duplicates are exercised as well.
    if (random() % 2) request.headers.push_back({"Content-Type", "application/json"});
    std::string json;
    for (int i = random() % 30; i > 0; --i) json += fragments[random() % fragments.size()];
    const std::string body = random() % 2 ? json : bytes(64);
    request.body = std::vector<std::uint8_t>(body.begin(), body.end());
    if (auto call = decodePrimaryRequest(request)) {
      EXPECT_TRUE(isValidUtf8(call->cmd));
    } else {
      EXPECT_FALSE(call.error().empty());
    }
    auto message = decodeFallbackMessage(json, "https://page.test/", "main");
    if (!message) {
      // The error may stem from arbitrary input, and must still produce a script.
      EXPECT_FALSE(decodeFailureScript(message.error()).empty());
    }
  }
}

}  // namespace
}  // namespace vorn::bridge
