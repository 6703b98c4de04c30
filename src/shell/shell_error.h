#pragma once
// Why the shell refused a request, as values. The shell writes no page
// texts: the bridge turns these into the words pages see.

#include <string>
#include <variant>

#include "shell/types.h"

namespace vorn::shell {

enum class LabelKind { Window, WebView };

// Another window (web view) already has the label.
struct LabelTaken {
  LabelKind kind = LabelKind::Window;
  std::string label;
};

// Windows and web views exist only while the event loop runs.
struct LoopNotRunning {};

// The web view is not among the window's own.
struct WebViewNotHosted {};

// A web view that fills its window goes only with the window.
struct FillsItsWindow {};

struct UnknownDataStore {
  DataStoreId id;
};

// The platform failed for a reason of its own (no display, an unreadable
// certificate, a store still in use); the text is the platform's.
struct PlatformFailure {
  std::string reason;
};

using ShellError = std::variant<LabelTaken, LoopNotRunning, WebViewNotHosted, FillsItsWindow,
                                UnknownDataStore, PlatformFailure>;

}  // namespace vorn::shell
