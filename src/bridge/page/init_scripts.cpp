/*
 * Builds the ordered list of scripts for a new web view, filling the placeholders of the script
 * templates on the way. The internals, bootstrap and metadata come before the module, global and
 * caller-supplied scripts, so those can build on them.
 */
#include "bridge/page/init_scripts.h"

#include "bridge/bridge_types.h"
#include "bridge/page/script_value.h"
#include "page_scripts.h"
#include "shell/shell.h"

namespace vorn::bridge {
namespace {

// The replace handler turns invalid UTF-8 into U+FFFD, where the default handler of dump would
// throw.
std::string jsonStringLiteral(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string metadataScript(std::string_view windowLabel, std::string_view webviewLabel) {
  std::string text(scripts::metadata);
  replaceAll(text, "__TEMPLATE_window_label__", jsonStringLiteral(windowLabel));
  replaceAll(text, "__TEMPLATE_webview_label__", jsonStringLiteral(webviewLabel));
  return text;
}

// The pattern piece is completed first and then inserted whole. Later replacements also scan text
// inserted earlier, so a piece containing a later placeholder would have it filled too.
std::string initBundleScript(bool freezePrototype, std::string_view pattern) {
  std::string patternPiece(scripts::pattern);
  replaceAll(patternPiece, "__TEMPLATE_pattern__",
             scriptValue(Json{{"pattern", std::string(pattern)}}));

  std::string text(scripts::initBundle);
  // Without freezing, the placeholder is replaced by nothing, so it does not remain in the script
  // as a stray name.
  replaceAll(text, "__RAW_freeze_prototype__",
             freezePrototype ? scripts::freezePrototype : std::string_view{});
  replaceAll(text, "__RAW_pattern__", patternPiece);
  replaceAll(text, "__RAW_ipc_function__", scripts::ipcFunction);
  replaceAll(text, "__RAW_core__", scripts::core);
  replaceAll(text, "__RAW_event_dispatcher__", scripts::eventDispatcher);
  return text;
}

// The command modules' scripts run inside a function of their own so their
// top-level names stay out of the page's global scope.
std::string wrapped(std::string_view script) {
  // Everything ends up on the script's last line, so a script must not end in a // comment, which
  // would swallow the closing part.
  return "(function () { " + std::string(script) + " })();";
}

}  // namespace

std::string channelObjectScript() {
  std::string text(scripts::ipcChannel);
  replaceAll(text, "__TEMPLATE_message_event__",
             scriptValue(Json(std::string(shell::kScriptMessageEvent))));
  return text;
}

// The record is taken by value, which lets the caller's own scripts be moved out of it. Those keep
// the flag they came with, while scripts added through the helper get true.
std::vector<shell::InitScript> assembleInitScripts(InitScriptInputs inputs) {
  std::vector<shell::InitScript> list;
  auto add = [&list](std::string source) { list.push_back({std::move(source), true}); };

  add(channelObjectScript());
  add(std::string(scripts::internals));
  add(std::string(inputs.bootstrapScript));
  add(metadataScript(inputs.windowLabel, inputs.webviewLabel));
  add(initBundleScript(inputs.freezePrototype, inputs.pattern));
  for (const auto& script : inputs.moduleScripts) add(wrapped(script));
  // Unlike the module scripts, these are added unwrapped, so their top-level names do reach the
  // page's global scope.
  for (auto script : inputs.globalApiScripts) add(std::string(script));
  for (auto& own : inputs.ownScripts) list.push_back(std::move(own));
  if (inputs.zoomHotkeys) add(withOsName(scripts::zoomHotkeys, inputs.osName));
  return list;
}

}  // namespace vorn::bridge
