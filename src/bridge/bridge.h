#pragma once
// The bridge as the rest of the program sees it: owns the modules, the access
// check, the call processing and the channels, and equips each new web view
// with its scripts, scheme handlers and message handler.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access/access_check.h"
#include "bridge/dispatch/module_registry.h"
#include "bridge/transport/channel_streams/channel.h"
#include "config/app_config.h"
#include "config/capability_set.h"
#include "config/packaged_assets.h"
#include "shell/shell.h"

namespace vorn::bridge {

class CallProcessor;

// The pages the application counts as its own content.
LocalContent localContentOf(const config::AppConfig& config);

struct BridgeSetup {
  shell::Shell& shell;
  const config::AppConfig& config;
  const config::PackagedAssets& assets;
  const config::CapabilitySet& capabilities;
  std::string bridgeKey;
  std::string bootstrapScript;
  std::string osName;  // the short system name page scripts branch on
};

class Bridge {
 public:
  // Registers the channel module; the caller adds the core modules.
  explicit Bridge(BridgeSetup setup);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  ModuleRegistry& modules() { return modules_; }
  Channels& channels() { return channels_; }
  // The queue of scripts for pages; copies share it.
  const PageScriptQueue& pageScripts() const { return pageScripts_; }

  // Takes `spec.initScripts` as the web view's own scripts and replaces them
  // with the whole list; adds the "kovra" and "ipc" scheme handlers and the
  // "ipc" message handler.
  void prepareWebView(shell::WebViewSpec& spec, std::string_view windowLabel,
                      bool zoomHotkeys = false);

 private:
  BridgeSetup setup_;
  AccessCheck access_;
  ModuleRegistry modules_;
  // The core modules' page scripts, rendered once.
  std::vector<std::string> moduleScripts_;
  PageScriptQueue pageScripts_;
  Channels channels_;
  std::shared_ptr<const CallProcessor> processor_;
};

}  // namespace vorn::bridge
