#include "bridge/page/init_scripts.h"

#include <gtest/gtest.h>

namespace vorn::bridge {
namespace {

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

InitScriptInputs mainWindowInputs() {
  static const std::vector<std::string_view> globalApi{"window.__KOVRA__ = {};"};
  InitScriptInputs inputs;
  inputs.bootstrapScript = "/*bootstrap*/";
  inputs.windowLabel = "main";
  inputs.webviewLabel = "main";
  inputs.globalApiScripts = globalApi;
  inputs.ownScripts = {{"/*marker*/", true}};
  return inputs;
}

TEST(InitScripts, MainWindowListHasElevenEntriesInOrderAllMainFrameOnly) {
  const auto list = assembleInitScripts(mainWindowInputs());
  ASSERT_EQ(list.size(), 11u);
  const std::vector<std::string_view> marks{"kovra-ipc-message",
                                            "'isKovra'",
                                            "/*bootstrap*/",
                                            "'metadata'",
                                            "'__KOVRA_PATTERN__'",
                                            "plugins, 'path'",
                                            "unregisterListener",
                                            "data-kovra-drag-region",
                                            "plugin:webview|print",
                                            "window.__KOVRA__ = {};",
                                            "/*marker*/"};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_TRUE(contains(list[i].source, marks[i])) << "entry " << i + 1;
    EXPECT_TRUE(list[i].mainFrameOnly) << "entry " << i + 1;
    EXPECT_FALSE(contains(list[i].source, "__TEMPLATE_")) << "entry " << i + 1;
    EXPECT_FALSE(contains(list[i].source, "__RAW_")) << "entry " << i + 1;
  }
  EXPECT_EQ(list[2].source, "/*bootstrap*/");
  EXPECT_EQ(list[9].source, "window.__KOVRA__ = {};");
}

TEST(InitScripts, OnlyTheModuleScriptsAreWrapped) {
  const auto list = assembleInitScripts(mainWindowInputs());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const bool wrapped =
        list[i].source.starts_with("(function () { ") && list[i].source.ends_with(" })();");
    EXPECT_EQ(wrapped, i >= 5 && i <= 8) << "entry " << i + 1;
  }
}

TEST(InitScripts, RendersValuesUnderTheParseRuleAndLabelsAsPlainLiterals) {
  auto inputs = mainWindowInputs();
  inputs.windowLabel = "win-1";
  inputs.webviewLabel = "view/a";
  const auto list = assembleInitScripts(std::move(inputs));
  EXPECT_TRUE(contains(list[3].source, R"(currentWindow: { label: "win-1" })"));
  EXPECT_TRUE(contains(list[3].source, R"(currentWebview: { label: "view/a" })"));
  EXPECT_TRUE(contains(list[4].source, R"(JSON.parse('{"pattern":"brownfield"}'))"));
  EXPECT_TRUE(contains(list[5].source, R"(sep: JSON.parse('"/"'))"));
  EXPECT_TRUE(contains(list[5].source, R"(delimiter: JSON.parse('":"'))"));
  EXPECT_TRUE(contains(list[7].source, R"(const osName = JSON.parse('"linux"'))"));
}

TEST(InitScripts, FreezePrototypeAndZoomKeysOnlyWhenAskedFor) {
  auto plain = assembleInitScripts(mainWindowInputs());
  EXPECT_FALSE(contains(plain[4].source, "Object.freeze(Object.prototype)"));

  auto inputs = mainWindowInputs();
  inputs.freezePrototype = true;
  inputs.zoomHotkeys = true;
  inputs.ownScripts.push_back({"/*second own*/", false});
  const auto list = assembleInitScripts(std::move(inputs));
  ASSERT_EQ(list.size(), 13u);
  EXPECT_TRUE(contains(list[4].source, "Object.freeze(Object.prototype)"));
  // Own scripts keep their order and their own frame flag; zoom keys come last.
  EXPECT_EQ(list[11].source, "/*second own*/");
  EXPECT_FALSE(list[11].mainFrameOnly);
  EXPECT_TRUE(contains(list[12].source, "plugin:webview|set_webview_zoom"));
  EXPECT_TRUE(contains(list[12].source, R"(JSON.parse('"linux"'))"));
}

}  // namespace
}  // namespace vorn::bridge
