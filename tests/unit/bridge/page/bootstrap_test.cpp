/*
 * Checks how values get into page scripts. scriptValue turns a JSON value into a JSON.parse call
 * around a single-quoted literal, replaceAll fills a slot in a text, and renderBootstrapScript is
 * searched for left-over slots, the parsed key and the fetch command. No script is run here; the
 * tests compare or search its text.
 */
#include "bridge/page/bootstrap.h"

#include <gtest/gtest.h>

#include "bridge/page/script_value.h"

namespace vorn::bridge {
namespace {

TEST(ScriptValue, WrapsJsonTextInJsonParseWithQuotesAndBackslashesEscaped) {
  EXPECT_EQ(scriptValue(Json("macos")), R"(JSON.parse('"macos"'))");
  EXPECT_EQ(scriptValue(Json("it's")), R"(JSON.parse('"it\'s"'))");
  // JSON escapes the quote and backslash first; the script layer escapes again.
  EXPECT_EQ(scriptValue(Json("a\"b\\c")), R"(JSON.parse('"a\\"b\\\\c"'))");
  EXPECT_EQ(scriptValue(Json{{"pattern", "brownfield"}}),
            R"(JSON.parse('{"pattern":"brownfield"}'))");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceWithoutRescanningTheReplacement) {
  std::string text = "a SLOT b SLOT";
  // The replacement contains the slot name twice, so a search that went on inside the inserted
  // text would never finish.
  replaceAll(text, "SLOT", "SLOTSLOT");
  EXPECT_EQ(text, "a SLOTSLOT b SLOTSLOT");
}

TEST(Bootstrap, FillsEverySlotAndPlacesTheKeyAsAParsedValue) {
  // No quote or backslash in this key, so escaping leaves it unchanged and the plain concatenation
  // below can match it.
  const std::string key = "rX4w.<Q9%z:]a+Bc&0?$";
  const std::string text = renderBootstrapScript(key, "macos");
  for (const char* slot : {"__RAW_process_ipc_message_fn__", "__TEMPLATE_os_name__",
                           "__TEMPLATE_fetch_channel_data_command__", "__TEMPLATE_invoke_key__"}) {
    EXPECT_EQ(text.find(slot), std::string::npos) << slot;
  }
  EXPECT_NE(text.find("const invokeKey = JSON.parse('\"" + key + "\"');"), std::string::npos);
  EXPECT_NE(text.find(R"(JSON.parse('"plugin:__KOVRA_CHANNEL__|fetch"'))"), std::string::npos);
  EXPECT_NE(text.find(R"(JSON.parse('"macos"'))"), std::string::npos);
  EXPECT_NE(text.find("const processIpcMessage = function processIpcMessage("), std::string::npos);
  // The key appears exactly once: in the closure constant, nowhere else.
  EXPECT_EQ(text.find(key), text.rfind(key));
}

}  // namespace
}  // namespace vorn::bridge
