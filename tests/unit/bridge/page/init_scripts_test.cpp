/*
 * Checks the list of scripts that assembleInitScripts builds for a web view: which entries it has,
 * their order, their wrapping and their main-frame flag. The tests start from mainWindowInputs,
 * change single inputs and name each resulting script by a mark found in its source. The list can
 * then be compared as a row of names, without repeating whole scripts.
 */
#include "bridge/page/init_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

#include "bridge/modules/core_modules.h"

namespace vorn::bridge {
namespace {

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Every entry the list can hold, named by a text that only it contains, in
// the order the list must keep.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kEntries{{
    {"channel object", "kovra-ipc-message"},
    {"internals", "'isKovra'"},
    {"bootstrap", "/*bootstrap*/"},
    {"metadata", "'metadata'"},
    {"init bundle", "'__KOVRA_PATTERN__'"},
    {"path module", "plugins, 'path'"},
    {"event module", "unregisterListener"},
    {"window module", "data-kovra-drag-region"},
    {"webview module", "plugin:webview|print"},
    {"global api", "window.__KOVRA__ = {};"},
    {"own script", "/*marker*/"},
    {"zoom keys", "plugin:webview|set_webview_zoom"},
}};

// Spelled exactly as in kEntries, because the wrapping test looks up the result of nameOf in this
// array.
constexpr std::array<std::string_view, 4> kModuleEntries{"path module", "event module",
                                                         "window module", "webview module"};

// The name of the one entry mark that `source` contains; empty for none, and
// "several" when more than one matches.
std::string_view nameOf(const std::string& source) {
  std::string_view found;
  for (const auto& [name, mark] : kEntries) {
    if (!contains(source, mark)) continue;
    // Going on after the first match makes a mark that is no longer unique show up as a wrong name
    // in the comparisons, instead of hiding behind the earlier entry.
    if (!found.empty()) return "several";
    found = name;
  }
  return found;
}

std::vector<std::string_view> namesOf(const std::vector<shell::InitScript>& list) {
  std::vector<std::string_view> names;
  for (const auto& script : list) names.push_back(nameOf(script.source));
  return names;
}

// The result refers into `list`, so the caller keeps the list in a variable of its own while using
// it. A missing entry throws, which ends the test with the name in the message instead of reading
// past the end.
const shell::InitScript& entry(const std::vector<shell::InitScript>& list, std::string_view name) {
  auto it = std::ranges::find_if(list, [&](const auto& s) { return nameOf(s.source) == name; });
  if (it == list.end()) throw std::runtime_error("no entry " + std::string(name));
  return *it;
}

InitScriptInputs mainWindowInputs() {
  // Static, so that both lists outlive the returned inputs even where these only refer to them.
  // The module scripts are also rendered just once for all the tests.
  static const std::vector<std::string_view> globalApi{"window.__KOVRA__ = {};"};
  static const std::vector<std::string> moduleScripts = coreModuleScripts("linux");
  InitScriptInputs inputs;
  inputs.bootstrapScript = "/*bootstrap*/";
  inputs.osName = "linux";
  inputs.windowLabel = "main";
  inputs.webviewLabel = "main";
  inputs.moduleScripts = moduleScripts;
  inputs.globalApiScripts = globalApi;
  inputs.ownScripts = {{"/*marker*/", true}};
  return inputs;
}

TEST(InitScripts, MainWindowListHasEveryEntryButZoomKeysInOrderAllMainFrameOnly) {
  const auto list = assembleInitScripts(mainWindowInputs());
  std::vector<std::string_view> expected;
  for (const auto& [name, mark] : kEntries) {
    // mainWindowInputs leaves zoomHotkeys alone, so this one entry has to be missing; all the
    // others must appear in table order.
    if (name != "zoom keys") expected.push_back(name);
  }
  EXPECT_EQ(namesOf(list), expected);
  for (const auto& script : list) {
    EXPECT_TRUE(script.mainFrameOnly) << nameOf(script.source);
    // Slots that were never filled would still carry one of these two prefixes.
    EXPECT_FALSE(contains(script.source, "__TEMPLATE_")) << nameOf(script.source);
    EXPECT_FALSE(contains(script.source, "__RAW_")) << nameOf(script.source);
  }
  EXPECT_EQ(entry(list, "bootstrap").source, "/*bootstrap*/");
  EXPECT_EQ(entry(list, "global api").source, "window.__KOVRA__ = {};");
}

TEST(InitScripts, OnlyTheModuleScriptsAreWrapped) {
  const auto list = assembleInitScripts(mainWindowInputs());
  for (const auto& script : list) {
    const auto name = nameOf(script.source);
    const bool wrapped =
        script.source.starts_with("(function () { ") && script.source.ends_with(" })();");
    // Comparing the two booleans checks both directions: a module script without the wrapper
    // fails, and so does any other script that has one.
    EXPECT_EQ(wrapped, std::ranges::find(kModuleEntries, name) != kModuleEntries.end()) << name;
  }
}

TEST(InitScripts, RendersValuesUnderTheParseRuleAndLabelsAsPlainLiterals) {
  auto inputs = mainWindowInputs();
  // Two different labels, so that swapping window and web view would show. The slash in the second
  // must come out unescaped.
  inputs.windowLabel = "win-1";
  inputs.webviewLabel = "view/a";
  const auto list = assembleInitScripts(std::move(inputs));
  const auto& metadata = entry(list, "metadata").source;
  EXPECT_TRUE(contains(metadata, R"(currentWindow: { label: "win-1" })"));
  EXPECT_TRUE(contains(metadata, R"(currentWebview: { label: "view/a" })"));
  EXPECT_TRUE(
      contains(entry(list, "init bundle").source, R"(JSON.parse('{"pattern":"brownfield"}'))"));
  const auto& path = entry(list, "path module").source;
  EXPECT_TRUE(contains(path, R"(sep: JSON.parse('"/"'))"));
  EXPECT_TRUE(contains(path, R"(delimiter: JSON.parse('":"'))"));
  EXPECT_TRUE(
      contains(entry(list, "window module").source, R"(const osName = JSON.parse('"linux"'))"));
}

TEST(InitScripts, FreezePrototypeAndZoomKeysOnlyWhenAskedFor) {
  auto plain = assembleInitScripts(mainWindowInputs());
  EXPECT_FALSE(contains(entry(plain, "init bundle").source, "Object.freeze(Object.prototype)"));

  auto inputs = mainWindowInputs();
  inputs.freezePrototype = true;
  inputs.zoomHotkeys = true;
  // The flag differs from that of the first own script, which is true, so a list that gave all own
  // scripts one flag would fail.
  inputs.ownScripts.push_back({"/*second own*/", false});
  const auto list = assembleInitScripts(std::move(inputs));
  // The two extra entries are the second own script and the zoom keys; freezing only changes the
  // text of the init bundle. This is an ASSERT because the iterator steps below rely on the size.
  ASSERT_EQ(list.size(), plain.size() + 2);
  EXPECT_TRUE(contains(entry(list, "init bundle").source, "Object.freeze(Object.prototype)"));
  // Own scripts keep their order and their own frame flag; zoom keys come last.
  const auto second = list.end() - 2;
  EXPECT_EQ(nameOf((second - 1)->source), "own script");
  // This source holds none of the marks in kEntries, so nameOf would give an empty name and the
  // text is compared directly.
  EXPECT_EQ(second->source, "/*second own*/");
  EXPECT_FALSE(second->mainFrameOnly);
  EXPECT_EQ(nameOf(list.back().source), "zoom keys");
  EXPECT_TRUE(contains(list.back().source, R"(JSON.parse('"linux"'))"));
}

}  // namespace
}  // namespace vorn::bridge
