/*
 * Gives pages the commands to register and drop event listeners and to send events. listen takes a
 * new identifier and registers it on the UI thread, both in the page and in the registry; unlisten
 * touches the registry alone. emit and emit_to differ only in the selector they hand to the
 * delivery. Event names are checked while the arguments are decoded, so the handlers work with
 * names that have passed checkEventName.
 */
#include "bridge/modules/event.h"

#include <optional>
#include <vector>

#include "bridge/dispatch/command_module.h"
#include "bridge/dispatch/ui_hand_off.h"
#include "bridge/events/event_name.h"
#include "bridge/events/event_scripts.h"
#include "page_scripts.h"
#include "shell/shell.h"

namespace vorn::bridge {

namespace {

constexpr std::string_view kWebViewNotFound = "webview not found";

using events::EventDelivery;
using events::PageEventTarget;

// Turns the outcome of a delivery into a reply; a page learns that sending failed, but not how
// many listeners were reached.
Reply nullOr(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Json(nullptr);
}

// Records the listener in the page, then in the registry. Both happen on the
// UI thread, where web views come and go: a web view that is gone gets
// neither, and none is recorded after its records were dropped.
std::expected<void, std::string> registerInPage(const EventDelivery& delivery,
                                                const std::string& webviewLabel,
                                                const std::string& event,
                                                const PageEventTarget& target,
                                                std::uint32_t handler, std::uint32_t id) {
  // Captures by copy, so the task on the UI thread does not lean on references held by the worker.
  auto registered = runOnUiFor(delivery.shell(), [=]() -> std::expected<void, std::string> {
    if (!delivery.shell().webview(webviewLabel)) {
      return std::unexpected(std::string(kWebViewNotFound));
    }
    // Once in the registry a listener can be picked for an event, so the page is given its record
    // first.
    delivery.scripts().evaluate(webviewLabel,
                                events::registrationScript(event, target, handler, id));
    delivery.registry().add(webviewLabel, event, events::ListenerRecord{id, target});
    return {};
  });
  // The outer error means the task did not get through to the UI thread; the inner one, returned
  // below, means the web view was not found.
  if (!registered) return std::unexpected(std::move(registered.error()));
  return *registered;
}

CommandSpec listenCommand(EventDelivery delivery) {
  return declare(
      "listen", Runs::OnWorker,
      [delivery](const CommandCall& call, EventName event, PageEventTarget target,
                 std::uint32_t handler) -> Reply {
        // Taken before registration because the page's script needs it. A failed registration uses
        // its number up, which leaves a gap.
        const std::uint32_t id = delivery.registry().nextId();
        // The label comes from the request and not from an argument, so a page registers listeners
        // under its own web view.
        auto registered =
            registerInPage(delivery, call.request.webviewLabel, event.text, target, handler, id);
        if (!registered) return std::unexpected(std::move(registered.error()));
        return Json(id);
      },
      args::required<EventName>("event"), args::required<PageEventTarget>("target"),
      args::required<std::uint32_t>("handler"));
}

CommandSpec unlistenCommand(EventDelivery delivery) {
  // The page removed its own record before calling; no script is needed.
  return declare(
      "unlisten", Runs::OnWorker,
      [delivery](const CommandCall&, EventName event, std::uint32_t id) -> Reply {
        // Nothing is reported back by the removal, so the answer is null whether or not the
        // identifier was still held.
        delivery.registry().remove(event.text, id);
        return Json(nullptr);
      },
      args::required<EventName>("event"), args::required<std::uint32_t>("eventId"));
}

CommandSpec emitCommand(EventDelivery delivery) {
  return declare(
      "emit", Runs::OnWorker,
      [delivery](const CommandCall&, EventName event, std::optional<Json> payload) -> Reply {
        // A missing payload is delivered as JSON null. The selector makes no exception for the web
        // view that sent the event.
        return nullOr(
            delivery.deliver(event.text, payload.value_or(Json(nullptr)), events::toEveryone()));
      },
      args::required<EventName>("event"), args::optional<Json>("payload"));
}

CommandSpec emitToCommand(EventDelivery delivery) {
  return declare(
      "emit_to", Runs::OnWorker,
      [delivery](const CommandCall&, PageEventTarget target, EventName event,
                 std::optional<Json> payload) -> Reply {
        // The target narrows who is picked: AnyLabel "main" reaches the Window, Webview and
        // WebviewWindow listeners of "main" as well as its AnyLabel ones.
        return nullOr(delivery.deliver(event.text, payload.value_or(Json(nullptr)),
                                       events::toTarget(std::move(target))));
      },
      args::required<PageEventTarget>("target"), args::required<EventName>("event"),
      args::optional<Json>("payload"));
}

}  // namespace

std::unique_ptr<Module> makeEventModule(EventDelivery delivery) {
  std::vector<CommandSpec> commands;
  // Each command gets its own copy; moving the delivery into one would spoil it for the next and
  // for the shell() call below.
  commands.push_back(listenCommand(delivery));
  commands.push_back(unlistenCommand(delivery));
  commands.push_back(emitCommand(delivery));
  commands.push_back(emitToCommand(delivery));
  return std::make_unique<CommandModule>("event", delivery.shell(), std::move(commands));
}

std::string eventPageScript() {
  return std::string(scripts::unlisten);
}

}  // namespace vorn::bridge

namespace vorn::bridge::args {

// Decodes in two steps, first as a string and then as an event name. The text kept is what
// checkEventName returned, and either error goes back unchanged.
std::expected<EventName, std::string> Decoder<EventName>::decode(const Json& value) {
  auto text = Decoder<std::string>::decode(value);
  if (!text) return std::unexpected(std::move(text.error()));
  auto checked = events::checkEventName(std::move(*text));
  if (!checked) return std::unexpected(std::move(checked.error()));
  return EventName{std::move(*checked)};
}

// Leaves the work to decodeTarget, so listen and emit_to accept the same forms of target and
// report the same errors.
std::expected<events::PageEventTarget, std::string> Decoder<events::PageEventTarget>::decode(
    const Json& value) {
  return events::decodeTarget(value);
}

}  // namespace vorn::bridge::args
