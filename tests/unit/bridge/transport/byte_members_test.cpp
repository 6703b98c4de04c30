/*
 * Checks that number arrays in the byte members declared for a command are read as binary, and
 * that the rest of the JSON reader's behaviour stays the same. The first tests parse payloads and
 * whole messages, the next passes both forms to the argument reader. The last two hand raw request
 * bodies to decodePrimaryRequest.
 */
#include "bridge/transport/byte_members.h"

#include <gtest/gtest.h>

#include "bridge/dispatch/forms/args.h"
#include "bridge/transport/json_text.h"
#include "bridge/transport/primary_transport.h"

namespace vorn::bridge {
namespace {

constexpr std::string_view kImageNew = "plugin:image|new";

// Where a byte member is kept as bytes, and where it stays a plain array.
TEST(ByteMembers, OnlyArraysOfBytesInDeclaredMembersBecomeBinary) {
  struct Case {
    std::string_view cmd, text;
    Json expected;
  };
  // Elements may be 0 to 255: [0,7,255] becomes binary, and so does the empty array. One element
  // outside that, such as 256, -1, a string or a nested array, keeps the whole array plain,
  // including the good elements before it. A member of the same name deeper down, or under another
  // command, also stays plain.
  const std::vector<Case> cases{
      {kImageNew, R"({"rgba":[0,7,255],"width":1})",
       Json{{"rgba", Json::binary({0, 7, 255})}, {"width", 1}}},
      {kImageNew, R"({"rgba":[]})", Json{{"rgba", Json::binary({})}}},
      {kImageNew, R"({"rgba":[1,256,2]})", Json{{"rgba", {1, 256, 2}}}},
      {kImageNew, R"({"rgba":[1,-1]})", Json{{"rgba", {1, -1}}}},
      {kImageNew, R"({"rgba":[1,[2,3],4]})", Json{{"rgba", Json{1, {2, 3}, 4}}}},
      {kImageNew, R"({"rgba":[1,"x"]})", Json{{"rgba", {1, "x"}}}},
      {kImageNew, R"({"other":[1,2],"nested":{"rgba":[1]}})",
       Json{{"other", {1, 2}}, {"nested", {{"rgba", {1}}}}}},
      {kImageNew, R"([1,2])", Json{1, 2}},
      {"plugin:test|echo", R"({"rgba":[1,2]})", Json{{"rgba", {1, 2}}}},
  };
  for (const auto& c : cases) {
    auto parsed = parsePayloadText(c.text, c.cmd);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(ByteMembers, MessagesFindTheCommandBeforeThePayload) {
  struct Case {
    std::string_view text;
    bool binary;
  };
  // The reader decides while it reads, so it must know the command by the time it meets the array.
  // With the payload first, the same content stays a plain array.
  const std::vector<Case> cases{
      {R"({"cmd":"plugin:image|new","payload":{"rgba":[1,2]}})", true},
      {R"(["plugin:image|new",1,2,{"rgba":[1,2]},null,"k"])", true},
      {R"({"payload":{"rgba":[1,2]},"cmd":"plugin:image|new"})", false},
      {R"({"cmd":"plugin:image|new","payload":{"x":{"rgba":[1,2]}}})", false},
      {R"({"cmd":"plugin:test|echo","payload":{"rgba":[1,2]}})", false},
  };
  for (const auto& c : cases) {
    auto parsed = parseMessageText(c.text);
    ASSERT_TRUE(parsed) << c.text;
    // In the array form the payload is the fourth element, after the command and the two callback
    // ids.
    const Json& payload = parsed->is_array() ? (*parsed)[3] : (*parsed)["payload"];
    const Json& rgba = payload.contains("x") ? payload["x"]["rgba"] : payload["rgba"];
    EXPECT_EQ(rgba.is_binary(), c.binary) << c.text;
    // size() of a binary JSON value is 1 whatever it holds, so the bytes are counted through
    // get_binary().
    EXPECT_EQ(rgba.is_binary() ? rgba.get_binary().size() : rgba.size(), 2u) << c.text;
  }
}

TEST(ByteMembers, ReaderErrorsAreTheSameAsThePlainReader) {
  // A text that ends inside the array, a trailing comma, and a bad literal on the second line,
  // where a different line count would show in the error.
  for (std::string_view text : {R"({"rgba":[1,2)", R"({"rgba":[1,2,]})", "{\n\"rgba\": [tru]}"}) {
    auto plain = parseJsonText(text);
    auto bytes = parsePayloadText(text, kImageNew);
    ASSERT_FALSE(plain);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), plain.error());
  }
}

TEST(ByteMembers, ArgumentsReadBinaryAndPlainArraysAlike) {
  const BridgeBody binary(Json{{"rgba", Json::binary({1, 2, 3})}});
  const BridgeBody plain(Json{{"rgba", {1, 2, 3}}});
  for (const auto* body : {&binary, &plain}) {
    auto read = args::readAll(*body, "new", args::required<std::vector<std::uint8_t>>("rgba"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(std::get<0>(*read), (std::vector<std::uint8_t>{1, 2, 3}));
  }
}

// Has the method, the percent-encoded command and the headers of a raw call; each test adds its
// own body or flag.
shell::SchemeRequest rawPost() {
  shell::SchemeRequest request;
  request.method = "POST";
  request.uri = "ipc://localhost/plugin%3Atest%7Cnoop";
  request.headers = {{"Content-Type", "application/octet-stream"},
                     {"Kovra-Invoke-Key", "k"},
                     {"Origin", "http://127.0.0.1:8000"},
                     {"Kovra-Callback", "1"},
                     {"Kovra-Error", "2"}};
  return request;
}

TEST(PrimaryBody, RawBytesAreMovedNotCopied) {
  auto request = rawPost();
  request.body = Bytes(1 << 20, 7);
  // Taken before the move. A copy would be made while this buffer still exists and so would have
  // another address.
  const auto* first = request.body->data();
  auto call = decodePrimaryRequest(std::move(request));
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(std::get<Bytes>(call->body).data(), first);
}

TEST(PrimaryBody, ABodyOverTheLimitIsRefusedWithItsText) {
  auto request = rawPost();
  // The flag alone causes the refusal, as no body is set here. The limit in the text is 256 * 1024
  // * 1024 = 268435456.
  request.bodyTooLarge = true;
  auto call = decodePrimaryRequest(std::move(request));
  ASSERT_FALSE(call);
  EXPECT_EQ(call.error(),
            "request body exceeds the limit of 268435456 bytes (256 MiB) and was not read");
}

}  // namespace
}  // namespace vorn::bridge
