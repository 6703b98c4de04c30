/*
 * Pins the exact sentence produced for each listed shell error, since pages receive these texts.
 * Label clashes name the kind and the label, a data store is shown by its identifier, and a
 * platform failure passes its own message through unchanged.
 */
#include "bridge/dispatch/shell_error_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn::bridge {
namespace {

TEST(ShellErrorText, EveryRefusalHasTheWordsPagesSee) {
  struct Case {
    shell::ShellError error;
    std::string text;
  };
  shell::DataStoreId id{};
  // Multiplying by 17 repeats the index as both hex digits (1 gives 11, 10 gives aa), so a swapped
  // or dropped byte shows in the text.
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(i * 17);
  for (const auto& c : std::vector<Case>{
           {shell::LabelTaken{shell::LabelKind::Window, "main"},
            "a window with label `main` already exists"},
           {shell::LabelTaken{shell::LabelKind::WebView, "side"},
            "a webview with label `side` already exists"},
           {shell::LoopNotRunning{}, "the event loop is not running"},
           {shell::WebViewNotHosted{}, "webview not found"},
           {shell::FillsItsWindow{}, "cannot reparent when using a WebviewWindow"},
           {shell::UnknownDataStore{id},
            "no data store with identifier 00112233-4455-6677-8899-aabbccddeeff"},
           {shell::PlatformFailure{"cannot open the display"}, "cannot open the display"},
       }) {
    EXPECT_EQ(shellErrorText(c.error), c.text);
  }
}

}  // namespace
}  // namespace vorn::bridge
