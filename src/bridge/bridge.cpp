/*
 * Wires the access check, module registry, channels and call processor together, then equips web
 * views with them. Calls arrive through the primary scheme handler or the fallback message
 * handler; both share one processor, whose callbacks lead to the access check and to module
 * dispatch. A web view's label and initial address must be set before it is prepared, since its
 * scripts and handlers are built from them.
 */
#include "bridge/bridge.h"

#include "bridge/content/app_content_handler.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/modules/core_modules.h"
#include "bridge/page/init_scripts.h"
#include "bridge/transport/call_processing.h"
#include "bridge/transport/channel_streams/channel_fetch_module.h"
#include "bridge/transport/fallback_transport.h"
#include "bridge/transport/primary_transport.h"
#include "shell/app_content.h"

namespace vorn::bridge {
namespace {

std::string_view patternName(config::SecurityPattern pattern) {
  switch (pattern) {
    case config::SecurityPattern::Brownfield:
      return "brownfield";
  }
  return "brownfield";
}

}  // namespace

LocalContent localContentOf(const config::AppConfig& config) {
  LocalContent local;
  // Without a base URL the default stays, which is the app content origin.
  if (auto base = config.baseUrl()) local.baseUrl = std::move(*base);
  return local;
}

// `setup_` is initialised first because the members after it are built from its fields.
Bridge::Bridge(BridgeSetup setup)
    : setup_(std::move(setup)),
      access_(setup_.capabilities, localContentOf(setup_.config)),
      moduleScripts_(coreModuleScripts(setup_.osName)),
      pageScripts_(setup_.shell),
      channels_(setup_.shell, pageScripts_) {
  modules_.add(std::make_unique<ChannelFetchModule>(channels_.queue()));
  // Both callbacks capture `this` while the web view handlers also receive the shared processor,
  // so the bridge must outlive every call those handlers pass on.
  processor_ = std::make_shared<CallProcessor>(
      setup_.bridgeKey,
      [this](std::string_view cmd, std::string_view pageUrl, std::string_view windowLabel,
             std::string_view webviewLabel) {
        return access_.authorize(cmd, pageUrl, windowLabel, webviewLabel);
      },
      [this](CommandCall call) { dispatch(modules_, std::move(call)); });
}

Bridge::~Bridge() = default;

void Bridge::prepareWebView(shell::WebViewSpec& spec, std::string_view windowLabel,
                            bool zoomHotkeys) {
  const auto& config = setup_.config;
  // The web view's own scripts are moved into the argument before the result is assigned to the
  // same field, so they are not lost.
  spec.initScripts = assembleInitScripts({
      .bootstrapScript = setup_.bootstrapScript,
      .osName = setup_.osName,
      .windowLabel = windowLabel,
      .webviewLabel = spec.label,
      .freezePrototype = config.security.freezePrototype,
      .pattern = patternName(config.security.pattern),
      .moduleScripts = moduleScripts_,
      .globalApiScripts = config.globalApiScripts,
      .ownScripts = std::move(spec.initScripts),
      .zoomHotkeys = zoomHotkeys,
  });
  spec.schemes.emplace_back(
      std::string(shell::kAppContentScheme),
      makeAppContentHandler(setup_.shell, setup_.assets, windowOriginOf(spec.url)));
  // The shell's own pages are packaged with the app content.
  spec.builtInPages = true;
  spec.schemes.emplace_back(std::string(kIpcScheme), makePrimaryHandler(setup_.shell, processor_));
  spec.ipcHandler = makeFallbackHandler(setup_.shell, pageScripts_, spec.label, processor_);
}

}  // namespace vorn::bridge
