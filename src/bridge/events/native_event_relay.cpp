#include "bridge/events/native_event_relay.h"

#include <optional>
#include <string>
#include <variant>

#include "shell/shell.h"

namespace vorn::bridge::events {
namespace {

struct Outgoing {
  std::string_view name;
  Json payload;
  Selector selector;
};

template <typename... Fns>
struct Overloaded : Fns... {
  using Fns::operator()...;
};
// Spelled out for compilers without deduction for aggregates (the fuzz build's).
template <typename... Fns>
Overloaded(Fns...) -> Overloaded<Fns...>;

Json sizeJson(const shell::PhysicalSize& size) {
  return {{"width", size.width}, {"height", size.height}};
}

// Drag positions are floats on the page's side.
Json dragPositionJson(const shell::PhysicalPosition& position) {
  return {{"x", static_cast<double>(position.x)}, {"y", static_cast<double>(position.y)}};
}

Json pathsJson(const std::vector<std::string>& paths) {
  Json list = Json::array();
  for (const auto& path : paths) list.push_back(path);
  return list;
}

std::string_view dragEventName(shell::DragPhase phase) {
  switch (phase) {
    case shell::DragPhase::Enter:
      return kDragEnterEvent;
    case shell::DragPhase::Over:
      return kDragOverEvent;
    case shell::DragPhase::Drop:
      return kDragDropEvent;
    case shell::DragPhase::Leave:
      return kDragLeaveEvent;
  }
  return kDragLeaveEvent;
}

Json dragPayload(const shell::DragDrop& drag) {
  switch (drag.phase) {
    case shell::DragPhase::Enter:
    case shell::DragPhase::Drop:
      return {{"paths", pathsJson(drag.paths)}, {"position", dragPositionJson(drag.position)}};
    case shell::DragPhase::Over:
      return {{"position", dragPositionJson(drag.position)}};
    case shell::DragPhase::Leave:
      return nullptr;
  }
  return nullptr;
}

// A window whose one web view carries the window's own label.
bool isWindowWithWebView(shell::Shell& shell, const std::string& label) {
  auto* window = shell.window(label);
  if (!window) return false;
  const auto views = window->webviews();
  return views.size() == 1 && views.front()->label() == label;
}

// Listeners that keep window W open: aimed at W by "Window" or
// "WebviewWindow", not those for any target or any kind of label.
Selector holdsClose(std::string label) {
  return [label = std::move(label)](const PageEventTarget& listener) {
    return listener.label == label &&
           (listener.kind == TargetKind::Window || listener.kind == TargetKind::WebviewWindow);
  };
}

Outgoing toWindowOf(std::string_view name, const std::string& window, Json payload = nullptr) {
  return {name, std::move(payload), toWindow(window)};
}

std::optional<Outgoing> outgoingFor(shell::Shell& shell, const shell::ShellEvent& event) {
  return std::visit(
      Overloaded{
          [](const shell::Resized& e) -> std::optional<Outgoing> {
            return toWindowOf(kResizedEvent, e.window, sizeJson(e.size));
          },
          [](const shell::Moved& e) -> std::optional<Outgoing> {
            return toWindowOf(kMovedEvent, e.window, {{"x", e.position.x}, {"y", e.position.y}});
          },
          [](const shell::Focused& e) -> std::optional<Outgoing> {
            return toWindowOf(kFocusEvent, e.window);
          },
          [](const shell::Blurred& e) -> std::optional<Outgoing> {
            return toWindowOf(kBlurEvent, e.window);
          },
          [](const shell::ScaleChanged& e) -> std::optional<Outgoing> {
            return toWindowOf(kScaleChangedEvent, e.window,
                              {{"scaleFactor", e.scaleFactor}, {"size", sizeJson(e.size)}});
          },
          [](const shell::ThemeChanged& e) -> std::optional<Outgoing> {
            return toWindowOf(kThemeChangedEvent, e.window,
                              e.theme == shell::Theme::Dark ? "dark" : "light");
          },
          [&shell](const shell::DragDrop& e) -> std::optional<Outgoing> {
            Selector selector =
                isWindowWithWebView(shell, e.window)
                    ? toTarget(PageEventTarget::labelled(TargetKind::AnyLabel, e.window))
                    : toWindow(e.window);
            return Outgoing{dragEventName(e.phase), dragPayload(e), std::move(selector)};
          },
          [](const shell::CloseRequested& e) -> std::optional<Outgoing> {
            return toWindowOf(kCloseRequestedEvent, e.window);
          },
          [](const shell::WindowDestroyed& e) -> std::optional<Outgoing> {
            return toWindowOf(kDestroyedEvent, e.window);
          },
          [](const shell::WindowCreated& e) -> std::optional<Outgoing> {
            return Outgoing{kWindowCreatedEvent, {{"label", e.window}}, toEveryone()};
          },
          [](const shell::WebViewCreated& e) -> std::optional<Outgoing> {
            return Outgoing{kWebViewCreatedEvent, {{"label", e.webview}}, toEveryone()};
          },
          // Page state of a document or web view is not an event pages see,
          // and chosen menu items reach their own channels.
          [](const auto&) -> std::optional<Outgoing> { return std::nullopt; },
      },
      event);
}

}  // namespace

void NativeEventRelay::operator()(const shell::ShellEvent& event) const {
  // Decided before delivery: the listeners present now are the ones asked.
  if (const auto* close = std::get_if<shell::CloseRequested>(&event)) {
    if (delivery_.registry().anySelected(kCloseRequestedEvent, holdsClose(close->window))) {
      close->keepOpen();
    }
  }
  auto outgoing = outgoingFor(delivery_.shell(), event);
  if (!outgoing) return;
  // It fails only once the loop has ended, when no page is left to tell.
  (void)delivery_.deliver(outgoing->name, outgoing->payload, outgoing->selector);
}

}  // namespace vorn::bridge::events
