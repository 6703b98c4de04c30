#pragma once
// Declaring commands that act on one window or web view: each takes the
// optional `label` first, then its own arguments, and runs as a UI task.

#include <optional>
#include <string>
#include <utility>

#include "bridge/dispatch/command_module.h"
#include "bridge/modules/window/window_target.h"

namespace vorn::bridge {

// `fn(shell::Window&, values...) -> Reply`
template <typename Fn, typename... Specs>
CommandSpec windowCommand(shell::Shell& shell, std::string name, Fn fn, Specs... specs) {
  shell::Shell* ui = &shell;
  return declare(
      std::move(name), Runs::OnUi,
      [ui, fn](const CommandCall& call, std::optional<std::string> label, auto... values) -> Reply {
        return onWindow(
            *ui, call, std::move(label),
            [fn, values...](shell::Window& window) -> Reply { return fn(window, values...); });
      },
      args::optional<std::string>("label"), specs...);
}

// `fn(shell::WebView&, values...) -> Reply`
template <typename Fn, typename... Specs>
CommandSpec webviewCommand(shell::Shell& shell, std::string name, Fn fn, Specs... specs) {
  shell::Shell* ui = &shell;
  return declare(
      std::move(name), Runs::OnUi,
      [ui, fn](const CommandCall& call, std::optional<std::string> label, auto... values) -> Reply {
        return onWebView(
            *ui, call, std::move(label),
            [fn, values...](shell::WebView& view) -> Reply { return fn(view, values...); });
      },
      args::optional<std::string>("label"), specs...);
}

inline Reply done() {
  return Json(nullptr);
}

}  // namespace vorn::bridge
