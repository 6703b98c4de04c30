#pragma once
// The ordered list of scripts every document of a web view receives before
// its own scripts, main frame only.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/types.h"

namespace vorn::bridge {

struct InitScriptInputs {
  std::string_view bootstrapScript;  // rendered once at start-up
  std::string_view osName;           // the short system name scripts branch on
  std::string_view windowLabel;
  std::string_view webviewLabel;
  bool freezePrototype = false;
  std::string_view pattern = "brownfield";
  // The command modules' scripts, in module order.
  std::span<const std::string> moduleScripts;
  std::span<const std::string_view> globalApiScripts;
  std::vector<shell::InitScript> ownScripts;  // the web view creator's, in order
  bool zoomHotkeys = false;
};

// Channel object, internals, bootstrap, metadata, init bundle, the command
// modules' scripts, global API, own scripts, then zoom keys when asked for.
std::vector<shell::InitScript> assembleInitScripts(InitScriptInputs inputs);

// The channel object's script alone: `window.ipc`, whose `postMessage` hands
// its text to the web view's "ipc" message handler.
std::string channelObjectScript();

}  // namespace vorn::bridge
