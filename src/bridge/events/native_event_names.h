#pragma once
// The names of the shell's own events, as page listeners name them. The page
// API's KovraEvent enum (scripts/api/event.ts) names the same events; a node
// test of the page API reads this header and holds the two together, so each
// name is written here once for the C++ side.

#include <string_view>

namespace vorn::bridge::events {

inline constexpr std::string_view kResizedEvent = "kovra://resize";
inline constexpr std::string_view kMovedEvent = "kovra://move";
inline constexpr std::string_view kCloseRequestedEvent = "kovra://close-requested";
inline constexpr std::string_view kDestroyedEvent = "kovra://destroyed";
inline constexpr std::string_view kFocusEvent = "kovra://focus";
inline constexpr std::string_view kBlurEvent = "kovra://blur";
inline constexpr std::string_view kScaleChangedEvent = "kovra://scale-change";
inline constexpr std::string_view kThemeChangedEvent = "kovra://theme-changed";
inline constexpr std::string_view kWindowCreatedEvent = "kovra://window-created";
inline constexpr std::string_view kWebViewCreatedEvent = "kovra://webview-created";
inline constexpr std::string_view kDragEnterEvent = "kovra://drag-enter";
inline constexpr std::string_view kDragOverEvent = "kovra://drag-over";
inline constexpr std::string_view kDragDropEvent = "kovra://drag-drop";
inline constexpr std::string_view kDragLeaveEvent = "kovra://drag-leave";
// A link handed to the running program, for the main web view's page to route.
inline constexpr std::string_view kOpenUrlEvent = "kovra://open-url";

}  // namespace vorn::bridge::events
