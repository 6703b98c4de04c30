/*
 * Builds JavaScript source as text, to be run in a page. Registration files a listener under its
 * event name and id in a page object; delivery passes an event and a list of ids to a page
 * function. Event names go between quotes unescaped, so they must have passed the name check
 * first.
 */
#include "bridge/events/event_scripts.h"

namespace vorn::bridge::events {
namespace {

// Ids 3 and 7 give [3,7]; no ids give [].
std::string idList(const std::vector<std::uint32_t>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(ids[i]);
  }
  return out + "]";
}

}  // namespace

std::string deliveryScript(std::string_view event, std::string_view payloadJson,
                           const std::vector<std::uint32_t>& listenerIds) {
  std::string script = "(function () { const fn = window['";
  script += kDeliveryFunction;
  // The test of fn makes delivery do nothing in a page that has not defined the function.
  script += "']; fn && fn({event: '";
  script += event;
  script += "', payload: ";
  // Written as it stands, so it must already be valid JSON; an empty text would break the script.
  script += payloadJson;
  script += "}, ";
  script += idList(listenerIds);
  // The call's closing parenthesis: without it the script does not parse.
  script += ") })()";
  return script;
}

std::string registrationScript(std::string_view event, const PageEventTarget& target,
                               std::uint32_t handlerId, std::uint32_t listenerId) {
  const std::string registry = "window['" + std::string(kListenersObject) + "']";
  const std::string name = "'" + std::string(event) + "'";
  // The objects have no prototype, so an event named constructor is not mistaken for an entry that
  // already exists. Only the listener entry is configurable, so it can later be deleted. Bad UTF-8
  // in the target is replaced, where dump would otherwise throw.
  return "(function () {\n"
         "  if (" +
         registry +
         " === undefined) {\n"
         "    Object.defineProperty(window, '" +
         std::string(kListenersObject) +
         "', { value: Object.create(null) });\n"
         "  }\n"
         "  if (" +
         registry + "[" + name +
         "] === undefined) {\n"
         "    Object.defineProperty(" +
         registry + ", " + name +
         ", { value: Object.create(null) });\n"
         "  }\n"
         "  const listeners = " +
         registry + "[" + name +
         "];\n"
         "  const eventId = " +
         std::to_string(listenerId) +
         ";\n"
         "  Object.defineProperty(listeners, eventId, {\n"
         "    value: { target: " +
         encodeTarget(target).dump(-1, ' ', false, Json::error_handler_t::replace) +
         ", handlerId: " + std::to_string(handlerId) +
         " },\n"
         "    configurable: true,\n"
         "  });\n"
         "})()";
}

}  // namespace vorn::bridge::events
