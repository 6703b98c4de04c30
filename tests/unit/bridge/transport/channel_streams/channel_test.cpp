/*
 * Checks how messages travel over a channel to the page. A sender made from a channel id numbers
 * its messages and either writes them straight into a script or, when they are large, puts the
 * body in a queue and sends a script that fetches it. ChannelFetchModule answers that fetch by
 * taking the body out of the queue. Releasing the sender ends the channel on the page.
 */
#include "bridge/transport/channel_streams/channel.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "bridge/transport/channel_streams/channel_fetch_module.h"
#include "unit/bridge/test_support.h"

namespace vorn::bridge {
namespace {

TEST(ChannelId, ParsesThePrefixedDecimalForm) {
  struct Case {
    std::string_view text;
    std::optional<std::uint32_t> id;
  };
  // Ids fill the 32-bit unsigned range: 4294967295 is accepted and 4294967296 is not. A leading
  // plus is allowed; a minus, trailing letters, a missing number and a prefix in another case are
  // refused.
  const std::vector<Case> cases{
      {"__CHANNEL__:0", 0},
      {"__CHANNEL__:4294967295", 4294967295u},
      {"__CHANNEL__:+12", 12},
      {"__CHANNEL__:", std::nullopt},
      {"__CHANNEL__:-1", std::nullopt},
      {"__CHANNEL__:4294967296", std::nullopt},
      {"__CHANNEL__:1a", std::nullopt},
      {"__channel__:1", std::nullopt},
      {"12", std::nullopt},
  };
  for (const auto& c : cases) {
    auto id = parseChannelId(c.text);
    if (c.id) {
      ASSERT_TRUE(id) << c.text;
      EXPECT_EQ(*id, *c.id);
    } else {
      ASSERT_FALSE(id) << c.text;
      EXPECT_EQ(id.error(), "invalid channel value `" + std::string(c.text) +
                                "`, expected a string in the `__CHANNEL__:ID` format");
    }
  }
}

class ChannelSending : public ::testing::Test {
 protected:
  void SetUp() override { test::openWebView(shell, "main"); }
  std::vector<std::string> scripts() { return shell.fakeWebView("main")->scripts(); }

  testing::FakeShell shell;
  // Declared after `shell` because it is built from it, and members are initialised in the order
  // of declaration.
  Channels channels{shell, PageScriptQueue(shell)};
};

TEST_F(ChannelSending, SmallMessagesGoIntoTheScriptLargeOnesThroughTheQueue) {
  auto sender = channels.sender("__CHANNEL__:9", "main");
  ASSERT_TRUE(sender);
  // JSON text of exactly 8191 bytes and raw of 1023 bytes are direct; one
  // byte more is queued.
  const Json direct(std::string(8189, 'a'));
  // The two quotes count: 8189 letters give 8191 bytes of JSON text, and 8190 give 8192, which is
  // the first size to be queued.
  const Json queued(std::string(8190, 'a'));
  ASSERT_TRUE((*sender)->send(direct));
  ASSERT_TRUE((*sender)->send(Bytes(1023, 1)));
  ASSERT_TRUE((*sender)->send(queued));
  ASSERT_TRUE((*sender)->send(Bytes(1024, 2)));
  ASSERT_TRUE((*sender)->send(Bytes{1, 2}));

  const auto sent = scripts();
  ASSERT_EQ(sent.size(), 5u);
  // A run is four items: kind, channel id, message index and value. Kind 2 carries JSON and kind 3
  // raw bytes written as an array of numbers.
  EXPECT_EQ(sent[0], "window.__KOVRA_INTERNALS__.runCallbacks([2,9,0," + direct.dump() + "])");
  EXPECT_TRUE(sent[1].starts_with("window.__KOVRA_INTERNALS__.runCallbacks([3,9,1,[1,1,"));
  EXPECT_TRUE(sent[1].ends_with(",1]])"));
  // The two numbers differ on purpose: '0' is the id of the body in the queue, which counts queued
  // bodies only, while index 2 is the place among all messages of this sender.
  EXPECT_EQ(sent[2],
            "window.__KOVRA_INTERNALS__.invoke(\"plugin:__KOVRA_CHANNEL__|fetch\", null, { "
            "headers: { \"Kovra-Channel-Id\": '0' } }).then((message) => "
            "window.__KOVRA_INTERNALS__.runCallback(9, { message, index: 2 })).catch((failure) "
            "=> console.error(failure))");
  EXPECT_NE(sent[3].find("'1' } }"), std::string::npos);
  EXPECT_NE(sent[3].find("index: 3 }"), std::string::npos);
  // Index 4 shows that queued and direct messages share one numbering, from which the page can
  // restore their order.
  EXPECT_EQ(sent[4], "window.__KOVRA_INTERNALS__.runCallbacks([3,9,4,[1,2]])");

  // The queued bodies are still waiting here, since the scripts hold only their ids.
  EXPECT_EQ(channels.queue()->take(0, "main"), std::optional<BridgeBody>(queued));
  EXPECT_EQ(channels.queue()->take(1, "main"), std::optional<BridgeBody>(Bytes(1024, 2)));
}

TEST_F(ChannelSending, ReleasingTheSenderSendsTheEndRecordWithTheMessageCount) {
  {
    // The inner block holds the only sender, so leaving it releases the channel before the scripts
    // are read.
    auto sender = channels.sender("__CHANNEL__:3", "main");
    ASSERT_TRUE(sender);
    ASSERT_TRUE((*sender)->send(Json(1)));
    ASSERT_TRUE((*sender)->send(Json(2)));
  }
  const auto sent = scripts();
  ASSERT_EQ(sent.size(), 3u);
  // Kind 4 is the end. Its index field is 2, the number of messages sent, one more than the last
  // index used.
  EXPECT_EQ(sent[2], "window.__KOVRA_INTERNALS__.runCallbacks([4,3,2,null])");
}

TEST_F(ChannelSending, ConcurrentSendsTakeDistinctIndices) {
  auto sender = channels.sender("__CHANNEL__:1", "main");
  ASSERT_TRUE(sender);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // A failed ASSERT returns from the lambda only, so the other threads go on and the joins
      // below still happen.
      for (int i = 0; i < 250; ++i) ASSERT_TRUE((*sender)->send(Json(i)));
    });
  }
  for (auto& thread : threads) thread.join();
  // Sends that meet in one batch arrive as one call with all their runs.
  const std::string_view open = "window.__KOVRA_INTERNALS__.runCallbacks(";
  // A multiset keeps duplicates, so its size is the number of runs, 4 * 250 = 1000. The set built
  // from it at the end is smaller if any index was given out twice.
  std::multiset<std::uint32_t> indices;
  for (const auto& script : scripts()) {
    ASSERT_TRUE(script.starts_with(open)) << script;
    // Cuts off the call's opening text and its closing parenthesis, which leaves the JSON array of
    // runs.
    const Json runs = Json::parse(script.substr(open.size(), script.size() - open.size() - 1));
    // Steps over groups of four and reads the third item, the index. The sender is still held, so
    // no end run is counted.
    for (std::size_t at = 0; at + 3 < runs.size(); at += 4)
      indices.insert(runs[at + 2].get<std::uint32_t>());
  }
  EXPECT_EQ(indices.size(), 1000u);
  EXPECT_EQ(std::set<std::uint32_t>(indices.begin(), indices.end()).size(), 1000u);
}

TEST_F(ChannelSending, NothingIsSentOnceTheLoopHasEnded) {
  auto sender = channels.sender("__CHANNEL__:1", "main");
  ASSERT_TRUE(sender);
  shell.running = false;
  EXPECT_FALSE((*sender)->send(Json(1)));
}

TEST(ChannelFetch, HandsOutEachQueuedBodyOnceToItsOwnWebView) {
  // Shared with the module: the test puts bodies in and the module takes them out.
  auto queue = std::make_shared<ChannelDataQueue>();
  ChannelFetchModule module(queue);
  const auto id = queue->push("main", Json{{"big", true}});

  auto fetch = [&](std::optional<std::string> header, std::string label = "main") {
    std::optional<BridgeResponse> answer;
    CommandCall call;
    call.command = "fetch";
    call.request.webviewLabel = std::move(label);
    if (header) call.request.headers.push_back({"Kovra-Channel-Id", *header});
    call.responder = Responder([&](BridgeResponse response) { answer = std::move(response); });
    // True means that the module knows the command, even when the answer is an error.
    EXPECT_TRUE(module.handle(call));
    return answer;
  };
  // Asked for by another web view first: the refusal must leave the body in place for its owner on
  // the next line. After that it is gone, and the error is the same.
  EXPECT_EQ(test::describe(fetch(std::to_string(id), "other")), R"(err "data not found")");
  EXPECT_EQ(test::describe(fetch(std::to_string(id))), R"(ok {"big":true})");
  EXPECT_EQ(test::describe(fetch(std::to_string(id))), R"(err "data not found")");
  // No header, no number, a negative number and an empty value all count as a missing id.
  for (auto bad : {std::optional<std::string>{}, std::optional<std::string>{"x"},
                   std::optional<std::string>{"-1"}, std::optional<std::string>{""}}) {
    EXPECT_EQ(test::describe(fetch(bad)), R"(err "missing channel id header")");
  }

  CommandCall other;
  other.command = "other";
  // False leaves an unknown command to the caller.
  EXPECT_FALSE(module.handle(other));
}

TEST(ChannelFetch, AGoneWebViewsBodiesAreDropped) {
  ChannelDataQueue queue;
  const auto first = queue.push("main", Json(1));
  const auto second = queue.push("side", Json(2));
  // A second body for "main", pushed after the one for "side", shows that dropFor removes all of a
  // view's bodies and not just the first.
  queue.push("main", Json(3));
  queue.dropFor("main");
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_FALSE(queue.take(first, "main"));
  EXPECT_EQ(queue.take(second, "side"), std::optional<BridgeBody>(Json(2)));
}

}  // namespace
}  // namespace vorn::bridge
