#include "bridge/page/bootstrap.h"

#include "bridge/page/script_value.h"
#include "page_scripts.h"

namespace vorn::bridge {

std::string renderBootstrapScript(std::string_view bridgeKey, std::string_view osName) {
  std::string text(scripts::bootstrap);
  // Order matters: the encoder goes in first, verbatim, and is then subject
  // to the later replacements like the rest of the template.
  replaceAll(text, "__RAW_process_ipc_message_fn__", scripts::processIpcMessage);
  replaceAll(text, "__TEMPLATE_os_name__", scriptValue(Json(std::string(osName))));
  replaceAll(text, "__TEMPLATE_fetch_channel_data_command__",
             scriptValue(Json(std::string(kChannelFetchCommand))));
  replaceAll(text, "__TEMPLATE_invoke_key__", scriptValue(Json(std::string(bridgeKey))));
  return text;
}

}  // namespace vorn::bridge
