/*
 * Builds the "webview" module by collecting command declarations in one list and handing it to a
 * CommandModule. Most commands go through webviewCommand, which finds the target view and passes
 * it to a small handler; the creation commands use declare directly, as they have no existing view
 * to act on. Bounds are logical inside the shell, so positions and sizes are converted with the
 * scale of the hosting window on the way in and out. The handlers keep a raw pointer to the shell,
 * which must outlive the module.
 */
#include "bridge/modules/window/webview.h"

#include <utility>
#include <vector>

#include "bridge/dispatch/command_module.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/dispatch/shell_error_text.h"
#include "bridge/modules/window/window_command.h"
#include "bridge/modules/window/window_creation.h"
#include "bridge/modules/window/window_geometry.h"
#include "bridge/modules/window/window_spawn.h"
#include "page_scripts.h"

namespace vorn::bridge {

namespace {

using shell::WebView;

// Device pixels of a web view follow the scale of the window that hosts it.
double scaleOf(shell::Shell& shell, const WebView& view) {
  shell::Window* host = hostOf(shell, view);
  // Without a host the factor 1.0 leaves the numbers as they are. With a host at scale 2, a
  // logical 100 stands for 200 device pixels.
  return host ? host->scaleFactor() : 1.0;
}

void addQueries(std::vector<CommandSpec>& out, shell::Shell& shell) {
  shell::Shell* ui = &shell;
  // The resolved view goes unused: the answer covers the views of every window the shell lists,
  // each paired with its window's label.
  out.push_back(webviewCommand(shell, "get_all_webviews", [ui](WebView&) -> Reply {
    Json list = Json::array();
    for (shell::Window* window : ui->windows()) {
      for (WebView* view : window->webviews()) {
        list.push_back({{"windowLabel", window->label()}, {"label", view->label()}});
      }
    }
    return list;
  }));
  out.push_back(webviewCommand(shell, "webview_position", [ui](WebView& v) -> Reply {
    return toJson(toPhysical(v.bounds().position, scaleOf(*ui, v)));
  }));
  out.push_back(webviewCommand(shell, "webview_size", [ui](WebView& v) -> Reply {
    return toJson(toPhysical(v.bounds().size, scaleOf(*ui, v)));
  }));
}

void addActions(std::vector<CommandSpec>& out, shell::Shell& shell) {
  using Action = void (*)(WebView&);
  // The lambdas capture nothing, which is what lets them convert to plain function pointers and
  // share one table type.
  const std::pair<const char*, Action> actions[] = {
      {"webview_show", [](WebView& v) { v.setVisible(true); }},
      {"webview_hide", [](WebView& v) { v.setVisible(false); }},
      {"webview_close", [](WebView& v) { v.close(); }},
      {"set_webview_focus", [](WebView& v) { v.focus(); }},
      {"print", [](WebView& v) { v.print(); }},
      {"clear_all_browsing_data", [](WebView& v) { v.clearBrowsingData(); }},
  };
  for (const auto& [name, action] : actions) {
    // `action` is captured by copy because the table is a local that is gone by the time a command
    // runs.
    out.push_back(webviewCommand(shell, name, [action](WebView& v) -> Reply {
      action(v);
      return done();
    }));
  }
}

void addSetters(std::vector<CommandSpec>& out, shell::Shell& shell) {
  shell::Shell* ui = &shell;
  out.push_back(webviewCommand(
      shell, "set_webview_size",
      [ui](WebView& v, SizeArg size) -> Reply {
        // The scale is read on each call, since the view may have been moved to a window with
        // another one.
        v.setSize(toLogical(size, scaleOf(*ui, v)));
        return done();
      },
      args::required<SizeArg>("value")));
  out.push_back(webviewCommand(
      shell, "set_webview_position",
      [ui](WebView& v, PositionArg at) -> Reply {
        v.setPosition(toLogical(at, scaleOf(*ui, v)));
        return done();
      },
      args::required<PositionArg>("value")));
  out.push_back(webviewCommand(
      shell, "set_webview_auto_resize",
      [](WebView& v, bool on) -> Reply {
        v.setAutoResize(on);
        return done();
      },
      args::required<bool>("value")));
  out.push_back(webviewCommand(
      shell, "set_webview_zoom",
      [](WebView& v, double factor) -> Reply {
        v.setZoom(factor);
        return done();
      },
      args::required<double>("value")));
  out.push_back(webviewCommand(
      shell, "set_webview_background_color",
      [](WebView& v, std::optional<shell::Color> color) -> Reply {
        // A missing value is passed on as an empty optional, not turned into an error.
        v.setBackgroundColor(color);
        return done();
      },
      args::optional<shell::Color>("value")));
  out.push_back(webviewCommand(
      shell, "reparent",
      [ui](WebView& v, std::string target) -> Reply {
        // The target is looked up before the host, and both failures give the same text.
        shell::Window* to = ui->window(target);
        if (!to) return std::unexpected(std::string(kWindowNotFound));
        shell::Window* from = hostOf(*ui, v);
        if (!from) return std::unexpected(std::string(kWindowNotFound));
        // This comes before the same-window test, so a view that fills its window is refused even
        // when the target is the window it is already in.
        if (v.fillsWindow()) return std::unexpected(std::string(kCannotReparent));
        // Already there: the command succeeds without asking the shell to move anything.
        if (from == to) return done();
        auto moved = from->reparent(v, *to);
        if (!moved) return std::unexpected(shellErrorText(moved.error()));
        return done();
      },
      args::required<std::string>("window")));
}

void addCreation(std::vector<CommandSpec>& out, shell::Shell& shell, PrepareWebView prepare) {
  shell::Shell* ui = &shell;
  // Turns the empty success of a spawn into the null reply and passes its error text on unchanged.
  auto finish = [](std::expected<void, std::string> created) -> Reply {
    if (!created) return std::unexpected(std::move(created.error()));
    return done();
  };
  out.push_back(declare(
      "create_webview", Runs::OnUi,
      [ui, prepare, finish](const CommandCall&, std::string windowLabel, WebViewCreation record)
          -> Reply { return finish(spawnWebView(*ui, windowLabel, record, prepare)); },
      args::required<std::string>("windowLabel"), args::required<WebViewCreation>("options")));
  out.push_back(declare(
      "create_webview_window", Runs::OnUi,
      [ui, prepare, finish](const CommandCall&, WindowCreation record) -> Reply {
        // The `true` is what sets this apart from the window module's "create", which calls the
        // same spawnWindow with false.
        return finish(spawnWindow(*ui, record, true, prepare));
      },
      args::required<WindowCreation>("options")));
}

}  // namespace

std::unique_ptr<Module> makeWebViewModule(WindowModuleSetup setup) {
  std::vector<CommandSpec> commands;
  addQueries(commands, setup.shell);
  addActions(commands, setup.shell);
  addSetters(commands, setup.shell);
  // Each creation handler stores its own copy of the callback, so it does not depend on `setup`
  // after this function returns.
  addCreation(commands, setup.shell, setup.prepareWebView);
  return std::make_unique<CommandModule>("webview", setup.shell, std::move(commands));
}

std::string webViewPageScript() {
  return std::string(scripts::print);
}

}  // namespace vorn::bridge
