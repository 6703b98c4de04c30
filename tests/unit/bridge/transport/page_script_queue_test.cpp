#include "bridge/transport/page_script_queue.h"

#include <gtest/gtest.h>

#include "unit/bridge/test_support.h"

namespace vorn::bridge {
namespace {

class PageScriptBatches : public ::testing::Test {
 protected:
  void SetUp() override {
    test::openWebView(shell, "main");
    shell.runInline = false;  // tasks wait for drain(), like a busy UI loop
  }
  std::vector<std::string> scripts() { return shell.fakeWebView("main")->scripts(); }

  testing::FakeShell shell;
  PageScriptQueue page{shell};
};

TEST_F(PageScriptBatches, ScriptsQueuedInOneTurnRunAsOneInOrder) {
  page.evaluate("main", "first()");
  page.evaluate("main", "second()");
  page.evaluate("main", "third()");
  EXPECT_TRUE(scripts().empty());
  shell.drain();
  ASSERT_EQ(scripts().size(), 1u);
  EXPECT_EQ(scripts()[0], joinScripts({"first()", "second()", "third()"}));
  const std::string joined = scripts()[0];
  EXPECT_LT(joined.find("first()"), joined.find("second()"));
  EXPECT_LT(joined.find("second()"), joined.find("third()"));

  // The next turn starts a new batch; a lone script runs as it is.
  page.evaluate("main", "fourth()");
  shell.drain();
  ASSERT_EQ(scripts().size(), 2u);
  EXPECT_EQ(scripts()[1], "fourth()");
}

TEST_F(PageScriptBatches, AFullBatchLeavesTheNextScriptToANewOneInOrder) {
  const std::string large(700 * 1024, ' ');
  page.evaluate("main", "one()" + large);
  page.evaluate("main", "two()" + large);
  page.evaluate("main", "three()");
  shell.drain();
  ASSERT_EQ(scripts().size(), 2u);
  EXPECT_EQ(scripts()[0], "one()" + large);
  EXPECT_EQ(scripts()[1], joinScripts({"two()" + large, "three()"}));
}

TEST_F(PageScriptBatches, EachScriptIsGuardedAndLineCommentsStayInside) {
  const auto joined = joinScripts({"a() // note", "b()"});
  const std::string guard = "} catch (e) { try { reportError(e); } catch (_) {} }\n";
  EXPECT_EQ(joined, "try {\na() // note\n" + guard + "try {\nb()\n" + guard);
}

// Callback runs of one turn go to the page as one call with one JSON
// argument; scripts queued between them keep their place.
TEST_F(PageScriptBatches, CallbackRunsOfATurnBecomeOneCallAndKeepTheirPlace) {
  page.runCallback("main", callbackRun(CallbackValue::kLiteral, 1, 0, "null"));
  page.runCallback("main", callbackRun(CallbackValue::kMessage, 2, 5, R"({"a":1})"));
  shell.drain();
  ASSERT_EQ(scripts().size(), 1u);
  EXPECT_EQ(scripts()[0], R"(window.__KOVRA_INTERNALS__.runCallbacks([0,1,0,null,2,2,5,{"a":1}]))");

  page.runCallback("main", callbackRun(CallbackValue::kLiteral, 3, 0, "1"));
  page.runCallback("main", callbackRun(CallbackValue::kEnd, 4, 2, "null"));
  page.evaluate("main", "between()");
  page.runCallback("main", callbackRun(CallbackValue::kParsed, 5, 0, R"("[]")"));
  shell.drain();
  ASSERT_EQ(scripts().size(), 2u);
  EXPECT_EQ(scripts()[1],
            joinScripts({"window.__KOVRA_INTERNALS__.runCallbacks([0,3,0,1,4,4,2,null])",
                         "between()", R"(window.__KOVRA_INTERNALS__.runCallbacks([1,5,0,"[]"]))"}));
}

// An answer given on the UI thread goes to the page at once when nothing
// waits and nothing went at once in this turn; it never overtakes.
TEST_F(PageScriptBatches, AnAnswerOnTheUiThreadGoesAtOnceFirstInItsTurnOnly) {
  const auto run = [](std::uint32_t id) {
    return callbackRun(CallbackValue::kLiteral, id, 0, "1");
  };
  const auto runs = [](std::string_view inside) {
    return "window.__KOVRA_INTERNALS__.runCallbacks([" + std::string(inside) + "])";
  };
  page.runCallbackNow("main", run(1));
  ASSERT_EQ(scripts(), std::vector<std::string>{runs("0,1,0,1")});
  // The rest of the turn is batched, answers and other runs alike.
  page.runCallbackNow("main", run(2));
  page.runCallback("main", run(3));
  EXPECT_EQ(scripts().size(), 1u);
  shell.drain();
  ASSERT_EQ(scripts().size(), 2u);
  EXPECT_EQ(scripts()[1], runs("0,2,0,1,0,3,0,1"));

  // A new turn: at once again, but not past a run that already waits.
  page.runCallback("main", run(4));
  page.runCallbackNow("main", run(5));
  EXPECT_EQ(scripts().size(), 2u);
  shell.drain();
  ASSERT_EQ(scripts().size(), 3u);
  EXPECT_EQ(scripts()[2], runs("0,4,0,1,0,5,0,1"));

  // From another thread it waits for the UI loop like any run.
  shell.uiThread = false;
  page.runCallbackNow("main", run(6));
  EXPECT_EQ(scripts().size(), 3u);
  shell.drain();
  ASSERT_EQ(scripts().size(), 4u);
  EXPECT_EQ(scripts()[3], runs("0,6,0,1"));

  // A gone web view gets nothing, and the next turn of another starts clean.
  shell.uiThread = true;
  page.runCallbackNow("missing", run(7));
  test::openWebView(shell, "other");
  page.runCallbackNow("other", run(8));
  EXPECT_EQ(shell.fakeWebView("other")->scripts(), std::vector<std::string>{runs("0,8,0,1")});
  EXPECT_EQ(scripts().size(), 4u);
}

TEST_F(PageScriptBatches, WebViewsKeepSeparateBatchesAndAGoneViewGetsNothing) {
  test::openWebView(shell, "other");
  page.evaluate("main", "m()");
  page.evaluate("other", "o()");
  page.evaluate("missing", "x()");
  shell.drain();
  EXPECT_EQ(scripts(), std::vector<std::string>{"m()"});
  EXPECT_EQ(shell.fakeWebView("other")->scripts(), std::vector<std::string>{"o()"});
}

}  // namespace
}  // namespace vorn::bridge
