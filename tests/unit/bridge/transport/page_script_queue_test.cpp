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
