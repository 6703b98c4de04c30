#include "app/shell_events.h"

#include <variant>

namespace vorn::app {

shell::ShellObserver releaseResourcesWithTheirOwners(bridge::ResourceTables& resources) {
  return [&resources](const shell::ShellEvent& event) {
    if (const auto* gone = std::get_if<shell::WebViewDestroyed>(&event)) {
      resources.release(gone->webview);
    } else if (std::holds_alternative<shell::Exiting>(event)) {
      resources.releaseAll();
    }
  };
}

}  // namespace vorn::app
