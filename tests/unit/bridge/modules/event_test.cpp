/*
 * Tests listening and emitting between pages. A listen call stores an entry in the
 * ListenerRegistry and evaluates a registration script in the calling web view; an emit looks up
 * the entries by event name and evaluates at most one delivery script in each web view that holds
 * some. The tests therefore compare three things: the answer, the size of the registry, and the
 * scripts the fake web views collected. Expected scripts are built with the same functions from
 * event_scripts.h, so what is checked is which ids, payload and web view they are made for.
 */
#include "bridge/modules/event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "bridge/events/event_scripts.h"
#include "bridge/events/listener_registry.h"
#include "fakes/fake_shell.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using events::PageEventTarget;
using events::TargetKind;

// Argument errors carry this sentence word for word as their detail, so a change of wording in the
// module has to be made here too.
constexpr std::string_view kNameRule =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// An empty label leaves the key out altogether. That is how target("Window") yields the "missing
// field `label`" error further down, while "Any" and "App" need no label.
Json target(std::string_view kind, std::string_view label = {}) {
  Json out{{"kind", kind}};
  if (!label.empty()) out["label"] = label;
  return out;
}

// The module is called directly, without a ModuleRegistry; `registry` here holds listeners. The
// two windows opened in SetUp carry the web views "main" and "other" that the tests name.
struct EventModuleTest : ::testing::Test {
  void SetUp() override {
    testing::openTwoWindows(shell);
    module = makeEventModule(events::EventDelivery(shell, registry, PageScriptQueue(shell)));
  }

  testing::Answer call(const std::string& command, Json body, const std::string& caller = "main") {
    return testing::callCommand(*module, command, std::move(body), caller);
  }
  // Returns the new listener's id. A function that returns a value cannot use ASSERT, so a refused
  // listen is recorded by EXPECT and the conversion of its error text to a number then throws,
  // which ends the test.
  std::uint32_t listen(const std::string& event, const Json& on, std::uint32_t handler = 9,
                       const std::string& caller = "main") {
    auto answer = call("listen", {{"event", event}, {"target", on}, {"handler", handler}}, caller);
    EXPECT_TRUE(answer.ok) << answer.value;
    return answer.value.get<std::uint32_t>();
  }
  std::vector<std::string> scripts(std::string_view webview) {
    return shell.fakeWebView(webview)->scripts();
  }
  // With no script yet, the answer is an empty string, since back() on an empty vector is
  // undefined; a comparison with an expected script then simply fails.
  std::string lastScript(std::string_view webview) {
    auto all = scripts(webview);
    return all.empty() ? std::string() : all.back();
  }

  testing::FakeShell shell;
  events::ListenerRegistry registry;
  std::unique_ptr<Module> module;
};

TEST_F(EventModuleTest, ListenRecordsInThePageThenAnswersIncreasingIds) {
  const std::uint32_t first = listen("kovra://resize", target("Window", "main"), 41);
  EXPECT_EQ(
      lastScript("main"),
      events::registrationScript("kovra://resize",
                                 PageEventTarget::labelled(TargetKind::Window, "main"), 41, first));
  const std::uint32_t second = listen("kovra://resize", target("Any"), 42, "other");
  EXPECT_GT(second, first);
  EXPECT_EQ(lastScript("other"),
            events::registrationScript("kovra://resize", PageEventTarget::any(), 42, second));
  EXPECT_TRUE(call("unlisten", {{"event", "kovra://resize"}, {"eventId", second}}).ok);
  // Ids are not reused: `second` has just been removed, yet the next id must still be greater than
  // it.
  EXPECT_GT(listen("kovra://resize", target("Any")), second);
  // The empty name follows the rule too.
  listen("", target("App"));
  // Four listens minus one unlisten leave three entries.
  EXPECT_EQ(registry.size(), 3u);
}

TEST_F(EventModuleTest, MalformedArgumentsAreRefusedAndRegisterNothing) {
  // The shared prefix comes from argumentError itself, so each row below spells out just the
  // detail that follows it.
  const auto argError = [](std::string_view key, std::string_view command,
                           std::string_view detail) {
    return args::argumentError(key, command, detail);
  };
  const Json good = target("Any");
  // Each row breaks one argument and keeps the others valid, so the error can be pinned to one
  // key. Handler ids are unsigned 32-bit: 4294967296 is 2^32, one past the largest value, and -1
  // lies below the range; both must be refused, not wrapped to 0 or to 4294967295.
  const std::vector<std::tuple<std::string, Json, std::string>> cases = {
      {"listen",
       {{"target", good}, {"handler", 1}},
       argError("event", "listen", "command listen missing required key event")},
      {"listen",
       {{"event", "a b"}, {"target", good}, {"handler", 1}},
       argError("event", "listen", kNameRule)},
      {"listen",
       {{"event", "a.b"}, {"target", good}, {"handler", 1}},
       argError("event", "listen", kNameRule)},
      {"listen",
       {{"event", "e"}, {"handler", 1}},
       argError("target", "listen", "command listen missing required key target")},
      {"listen",
       {{"event", "e"}, {"target", "main"}, {"handler", 1}},
       argError("target", "listen", "invalid type: expected an object with a `kind`, got string")},
      {"listen",
       {{"event", "e"}, {"target", target("Everyone")}, {"handler", 1}},
       argError("target", "listen",
                "unknown variant `Everyone`, expected one of `Any`, `AnyLabel`, `App`, "
                "`Window`, `Webview`, `WebviewWindow`")},
      {"listen",
       {{"event", "e"}, {"target", good}},
       argError("handler", "listen", "command listen missing required key handler")},
      {"listen",
       {{"event", "e"}, {"target", good}, {"handler", 4294967296LL}},
       argError("handler", "listen",
                "number 4294967296 is out of range for an unsigned 32-bit integer")},
      {"listen",
       {{"event", "e"}, {"target", good}, {"handler", -1}},
       argError("handler", "listen", "number -1 is out of range for an unsigned 32-bit integer")},
      {"unlisten",
       {{"event", "e"}, {"eventId", "1"}},
       argError("eventId", "unlisten", args::typeMismatch(args::JsonKind::Number, Json("1")))},
      {"unlisten",
       {{"event", "e"}},
       argError("eventId", "unlisten", "command unlisten missing required key eventId")},
      {"emit",
       {{"event", 5}},
       argError("event", "emit", args::typeMismatch(args::JsonKind::String, Json(5)))},
      {"emit_to",
       {{"event", "e"}},
       argError("target", "emit_to", "command emit_to missing required key target")},
      {"emit_to",
       {{"target", target("Window")}, {"event", "e"}},
       argError("target", "emit_to", "missing field `label`")},
      {"emit_to", {{"target", good}, {"event", "x y"}}, argError("event", "emit_to", kNameRule)},
  };
  for (const auto& [command, body, error] : cases) {
    auto answer = call(command, body);
    EXPECT_FALSE(answer.ok) << command << " " << body;
    EXPECT_EQ(answer.value, error) << command << " " << body;
  }
  // Arguments are checked before anything is stored or evaluated, so a refused listen leaves
  // neither an entry nor a script in the page.
  EXPECT_EQ(registry.size(), 0u);
  EXPECT_TRUE(scripts("main").empty());
}

TEST_F(EventModuleTest, EmitReachesEveryListenerOfTheNameWhateverItsTarget) {
  const auto a = listen("chat:msg", target("Window", "main"));
  // No web view is called "elsewhere". The label says what the listener listens to, not where it
  // lives: it is still registered in "main", and a plain emit reaches it.
  const auto b = listen("chat:msg", target("Webview", "elsewhere"));
  const auto c = listen("chat:msg", target("App"), 1, "other");
  listen("unrelated", target("Any"), 1, "other");
  // Each listen has already evaluated a script of its own, so deliveries are counted from here and
  // not from zero.
  const auto mainBefore = scripts("main").size();

  auto answer = call("emit", {{"event", "chat:msg"}, {"payload", {{"a", 1}}}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, Json(nullptr));
  // `a` and `b` both live in "main" and share one script that carries both ids; `c` gets a
  // separate script in "other".
  EXPECT_EQ(scripts("main").size(), mainBefore + 1) << "one script per web view";
  EXPECT_EQ(lastScript("main"), events::deliveryScript("chat:msg", R"({"a":1})", {a, b}));
  EXPECT_EQ(lastScript("other"), events::deliveryScript("chat:msg", R"({"a":1})", {c}));

  ASSERT_TRUE(call("emit", {{"event", "chat:msg"}}).ok);
  // A missing payload is delivered as the JSON text null.
  EXPECT_EQ(lastScript("main"), events::deliveryScript("chat:msg", "null", {a, b}));

  // No listener of the name: nothing is evaluated anywhere.
  const auto otherBefore = scripts("other").size();
  ASSERT_TRUE(call("emit", {{"event", "nobody"}, {"payload", 1}}).ok);
  EXPECT_EQ(scripts("other").size(), otherBefore);
}

TEST_F(EventModuleTest, EmitToSelectsListenersByTheTargetTable) {
  std::map<std::string, std::uint32_t> ids;
  // Seven listeners of one event, all in "main", one for each kind of target plus a second Window
  // label.
  for (const auto& [name, on] : std::vector<std::pair<std::string, Json>>{
           {"Any", target("Any")},
           {"AnyLabel main", target("AnyLabel", "main")},
           {"Window main", target("Window", "main")},
           {"Webview main", target("Webview", "main")},
           {"WebviewWindow main", target("WebviewWindow", "main")},
           {"App", target("App")},
           {"Window other", target("Window", "other")},
       }) {
    ids[name] = listen("ev", on);
  }
  // Turns names into the ids handed out above. The map walks by name, not by id: "App" was
  // registered sixth but comes before "Webview main", registered fourth. Sorting restores the
  // ascending order in which the delivery script lists its ids.
  const auto pick = [&](std::initializer_list<const char*> names) {
    std::vector<std::uint32_t> out;
    for (const auto& [name, id] : ids) {
      if (std::ranges::find(names, name) != names.end()) out.push_back(id);
    }
    std::ranges::sort(out);
    return out;
  };
  // A listener on Any is picked in every row. A Window, Webview or WebviewWindow target adds
  // listeners of its own kind with the same label, and AnyLabel listeners with that label. An
  // AnyLabel target takes each kind that bears the label, App adds just App, and Any takes all
  // seven. An unknown label such as "nobody" leaves Any alone.
  const std::vector<std::pair<Json, std::vector<std::uint32_t>>> table = {
      {target("Window", "main"), pick({"Any", "AnyLabel main", "Window main"})},
      {target("AnyLabel", "main"),
       pick({"Any", "AnyLabel main", "Window main", "Webview main", "WebviewWindow main"})},
      {target("Webview", "main"), pick({"Any", "AnyLabel main", "Webview main"})},
      {target("WebviewWindow", "main"), pick({"Any", "AnyLabel main", "WebviewWindow main"})},
      {target("App"), pick({"Any", "App"})},
      {target("Window", "nobody"), pick({"Any"})},
      {target("Any"), pick({"Any", "AnyLabel main", "Window main", "Webview main",
                            "WebviewWindow main", "App", "Window other"})},
  };
  for (const auto& [to, expected] : table) {
    // The call comes from "other", yet the script lands in "main": delivery follows where the
    // listeners live, not who emits.
    auto answer = call("emit_to", {{"target", to}, {"event", "ev"}, {"payload", "p"}}, "other");
    ASSERT_TRUE(answer.ok) << to << ": " << answer.value;
    EXPECT_EQ(lastScript("main"), events::deliveryScript("ev", R"("p")", expected)) << to;
  }
}

// The event name decides which web views get a script, and the target decides which ids go in it.
// So an App target here yields a script with an empty id list, whereas a name with no listeners
// yields no script.
TEST_F(EventModuleTest, AWebViewHoldingTheNameGetsTheScriptEvenWithNoneSelected) {
  listen("ev", target("Window", "main"));
  const auto before = scripts("main").size();
  ASSERT_TRUE(call("emit_to", {{"target", target("App")}, {"event", "ev"}}).ok);
  ASSERT_EQ(scripts("main").size(), before + 1);
  EXPECT_EQ(lastScript("main"), events::deliveryScript("ev", "null", {}));
}

TEST_F(EventModuleTest, UnlistenRemovesTheIdWhicheverWebViewAsks) {
  const auto mine = listen("ev", target("Any"));
  const auto kept = listen("ev", target("Any"));
  const auto before = scripts("other").size();
  auto answer = call("unlisten", {{"event", "ev"}, {"eventId", mine}}, "other");
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, Json(nullptr));
  EXPECT_EQ(scripts("other").size(), before) << "no script for unlisten";
  EXPECT_EQ(registry.size(), 1u);
  // Unknown identifiers and names change nothing.
  EXPECT_TRUE(call("unlisten", {{"event", "ev"}, {"eventId", 123456}}).ok);
  // The id is real but the name is not its own, so `kept` must survive; the emit below proves it
  // by still delivering to it.
  EXPECT_TRUE(call("unlisten", {{"event", "other"}, {"eventId", kept}}).ok);
  ASSERT_TRUE(call("emit", {{"event", "ev"}}).ok);
  EXPECT_EQ(lastScript("main"), events::deliveryScript("ev", "null", {kept}));
}

// The caller "gone" has no web view to record the listener in. The entry must not stay behind in
// the registry, where no page could ever hear it.
TEST_F(EventModuleTest, ListenFromAWebViewThatIsGoneRegistersNothing) {
  auto answer = call("listen", {{"event", "e"}, {"target", target("Any")}, {"handler", 1}}, "gone");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "webview not found");
  EXPECT_EQ(registry.size(), 0u);
}

TEST_F(EventModuleTest, EmitAfterTheLoopEndedAnswersTheError) {
  // Registered while the loop still runs, so that the emit has a listener to deliver to when it
  // meets the closed loop.
  listen("ev", target("Any"));
  shell.running = false;
  auto answer = call("emit", {{"event", "ev"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "the event loop has been closed");
}

TEST_F(EventModuleTest, TenThousandListenUnlistenPairsLeaveNothingBehind) {
  for (int i = 0; i < 10000; ++i) {
    const auto id = listen("tick", target("Window", "main"));
    // Odd rounds unlisten from "other", even ones from "main", though "main" made each listener.
    // ASSERT stops at the first failure instead of reporting thousands.
    ASSERT_TRUE(
        call("unlisten", {{"event", "tick"}, {"eventId", id}}, i % 2 ? "other" : "main").ok);
  }
  EXPECT_EQ(registry.size(), 0u);
}

}  // namespace
}  // namespace vorn::bridge
