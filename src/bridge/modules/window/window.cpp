/*
 * Builds the "window" module: tables and small lambdas are turned into command declarations,
 * gathered in one list and given to a CommandModule. A command made with windowCommand runs on the
 * UI side, where its optional label is resolved to a window before the handler sees it. Two
 * commands are declared by hand: "set_icon", which starts on a worker, and "create", which has no
 * window to look up. Window geometry is logical inside the shell, so handlers convert with the
 * window's scale factor at the edge. Handlers keep raw pointers to the shell and the resource
 * tables, which must both outlive the module.
 */
#include "bridge/modules/window/window.h"

#include <array>
#include <utility>
#include <vector>

#include "bridge/dispatch/command_module.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/modules/window/window_command.h"
#include "bridge/modules/window/window_creation.h"
#include "bridge/modules/window/window_forms.h"
#include "bridge/modules/window/window_geometry.h"
#include "bridge/modules/window/window_spawn.h"
#include "bridge/page/script_value.h"
#include "page_scripts.h"

namespace vorn::bridge {

namespace {

using shell::Window;
using shell::WindowAction;
using shell::WindowState;
using shell::WindowToggle;

// The text is the command name pages call, and addQueries makes one command of each row. The count
// must match the rows: a larger one would leave default rows that the loop would also register.
constexpr std::array<NamedValue<WindowState>, 12> kStateQueries{{
    {"is_fullscreen", WindowState::Fullscreen},
    {"is_minimized", WindowState::Minimized},
    {"is_maximized", WindowState::Maximized},
    {"is_focused", WindowState::Focused},
    {"is_decorated", WindowState::Decorated},
    {"is_resizable", WindowState::Resizable},
    {"is_maximizable", WindowState::Maximizable},
    {"is_minimizable", WindowState::Minimizable},
    {"is_closable", WindowState::Closable},
    {"is_visible", WindowState::Visible},
    {"is_enabled", WindowState::Enabled},
    {"is_always_on_top", WindowState::AlwaysOnTop},
}};

// Actions without arguments: addActions registers each row and passes its value to
// Window::perform. A command that first has to look at the window's state, such as
// "toggle_maximize", needs a handler of its own.
constexpr std::array<NamedValue<WindowAction>, 9> kActions{{
    {"center", WindowAction::Center},
    {"maximize", WindowAction::Maximize},
    {"unmaximize", WindowAction::Unmaximize},
    {"minimize", WindowAction::Minimize},
    {"unminimize", WindowAction::Unminimize},
    {"show", WindowAction::Show},
    {"hide", WindowAction::Hide},
    {"set_focus", WindowAction::Focus},
    {"start_dragging", WindowAction::StartDragging},
}};

// Each row becomes a command with one required boolean, passed to Window::setToggle. The names do
// not always follow the enumerator, as with "set_decorations" next to the query "is_decorated", so
// neither can be derived from the other.
constexpr std::array<NamedValue<WindowToggle>, 18> kToggles{{
    {"set_resizable", WindowToggle::Resizable},
    {"set_maximizable", WindowToggle::Maximizable},
    {"set_minimizable", WindowToggle::Minimizable},
    {"set_closable", WindowToggle::Closable},
    {"set_decorations", WindowToggle::Decorations},
    {"set_shadow", WindowToggle::Shadow},
    {"set_always_on_top", WindowToggle::AlwaysOnTop},
    {"set_always_on_bottom", WindowToggle::AlwaysOnBottom},
    {"set_content_protected", WindowToggle::ContentProtected},
    {"set_fullscreen", WindowToggle::Fullscreen},
    {"set_simple_fullscreen", WindowToggle::SimpleFullscreen},
    {"set_focusable", WindowToggle::Focusable},
    {"set_skip_taskbar", WindowToggle::SkipTaskbar},
    {"set_cursor_grab", WindowToggle::CursorGrab},
    {"set_cursor_visible", WindowToggle::CursorVisible},
    {"set_ignore_cursor_events", WindowToggle::IgnoreCursorEvents},
    {"set_visible_on_all_workspaces", WindowToggle::VisibleOnAllWorkspaces},
    {"set_enabled", WindowToggle::Enabled},
}};

// Fixes the argument name "value" in one place for the setters here. The call fails to decode
// without it, unlike with maybeValue, where absence reaches the handler as an empty optional.
template <typename T>
args::Required<T> value() {
  return args::required<T>("value");
}

template <typename T>
args::Optional<T> maybeValue() {
  return args::optional<T>("value");
}

void addQueries(std::vector<CommandSpec>& out, shell::Shell& shell) {
  shell::Shell* ui = &shell;
  out.push_back(windowCommand(shell, "scale_factor",
                              [](Window& w) -> Reply { return Json(w.scaleFactor()); }));
  using Bounds = shell::LogicalRect (Window::*)();
  // Pairs a name prefix with the method that yields the rectangle, so the loop makes four
  // commands: "inner_position", "inner_size", "outer_position" and "outer_size".
  const std::pair<const char*, Bounds> placements[] = {{"inner", &Window::innerBounds},
                                                       {"outer", &Window::outerBounds}};
  for (const auto& [prefix, bounds] : placements) {
    out.push_back(
        windowCommand(shell, std::string(prefix) + "_position", [bounds](Window& w) -> Reply {
          // The method pointer was captured by copy, as the table does not live past addQueries.
          // The bounds are fetched anew on each call and scaled with the factor of that same
          // window.
          return toJson(toPhysical((w.*bounds)().position, w.scaleFactor()));
        }));
    out.push_back(windowCommand(shell, std::string(prefix) + "_size", [bounds](Window& w) -> Reply {
      return toJson(toPhysical((w.*bounds)().size, w.scaleFactor()));
    }));
  }
  // Structured bindings name the row's members; the handler copies only the enum value, and the
  // name becomes an owned string.
  for (const auto& [name, state] : kStateQueries) {
    out.push_back(windowCommand(shell, std::string(name),
                                [state](Window& w) -> Reply { return Json(w.state(state)); }));
  }
  out.push_back(windowCommand(shell, "title", [](Window& w) -> Reply { return Json(w.title()); }));
  out.push_back(windowCommand(
      shell, "theme", [](Window& w) -> Reply { return Json(std::string(themeName(w.theme()))); }));
  out.push_back(windowCommand(shell, "current_monitor",
                              [](Window& w) -> Reply { return monitorJson(w.currentMonitor()); }));
  out.push_back(windowCommand(shell, "primary_monitor",
                              [](Window& w) -> Reply { return monitorJson(w.primaryMonitor()); }));
  out.push_back(windowCommand(shell, "available_monitors", [](Window& w) -> Reply {
    // Filled in the order the window reports its monitors; with none the reply is an empty array,
    // not null.
    Json list = Json::array();
    for (const auto& monitor : w.availableMonitors()) list.push_back(monitorJson(monitor));
    return list;
  }));
  out.push_back(windowCommand(shell, "cursor_position", [](Window& w) -> Reply {
    const auto at = w.cursorPosition();
    const double scale = w.scaleFactor();
    // Device pixels again, but multiplied out here, so fractions stay: 10.5 at scale 1.5 is
    // reported as 15.75.
    return Json{{"x", at.x * scale}, {"y", at.y * scale}};
  }));
  // The window parameter is unused, since the list covers the whole shell; it is there because
  // windowCommand passes one to every handler.
  out.push_back(windowCommand(shell, "get_all_windows", [ui](Window&) -> Reply {
    Json labels = Json::array();
    for (Window* window : ui->windows()) labels.push_back(window->label());
    return labels;
  }));
  out.push_back(windowCommand(
      shell, "monitor_from_point",
      [](Window& w, double x, double y) -> Reply {
        // The point is handed over as given, without applying the window's scale. The target
        // window only supplies the list of monitors to search.
        return monitorJson(monitorAt(w.availableMonitors(), x, y));
      },
      args::required<double>("x"), args::required<double>("y")));
}

void addActions(std::vector<CommandSpec>& out, shell::Shell& shell) {
  for (const auto& [name, action] : kActions) {
    out.push_back(windowCommand(shell, std::string(name), [action](Window& w) -> Reply {
      w.perform(action);
      return done();
    }));
  }
  out.push_back(windowCommand(shell, "toggle_maximize", [](Window& w) -> Reply {
    // The state is read at the moment of the call. Neither Resizable nor Maximizable is consulted,
    // in contrast to "internal_toggle_maximize".
    w.perform(w.state(WindowState::Maximized) ? WindowAction::Unmaximize : WindowAction::Maximize);
    return done();
  }));
  // What a double click on a drag region does: nothing on a fixed-size window.
  out.push_back(windowCommand(shell, "internal_toggle_maximize", [](Window& w) -> Reply {
    if (!w.state(WindowState::Resizable)) return done();
    // Tested before Maximizable, so a window that was maximised and then lost that ability can
    // still be restored. One that is neither maximised nor maximizable is left alone, and the
    // reply is still a success.
    if (w.state(WindowState::Maximized)) {
      w.perform(WindowAction::Unmaximize);
    } else if (w.state(WindowState::Maximizable)) {
      w.perform(WindowAction::Maximize);
    }
    return done();
  }));
  out.push_back(windowCommand(
      shell, "start_resize_dragging",
      [](Window& w, shell::ResizeEdge edge) -> Reply {
        w.startResizeDragging(edge);
        return done();
      },
      value<shell::ResizeEdge>()));
  out.push_back(windowCommand(shell, "close", [](Window& w) -> Reply {
    w.requestClose();
    return done();
  }));
  out.push_back(windowCommand(shell, "destroy", [](Window& w) -> Reply {
    w.destroy();
    return done();
  }));
}

// Replaces one pair of limits and leaves the other as it was. With a minimum of 200 by 100 already
// set, a maximum of 800 by 600 changes only the two max fields. An empty size clears both fields
// of the chosen pair.
shell::SizeConstraints withBounds(shell::SizeConstraints limits, bool minimum,
                                  std::optional<shell::LogicalSize> size) {
  // References into the by-value copy, so the writes below land in the result and not in the
  // caller's limits.
  auto& width = minimum ? limits.minWidth : limits.maxWidth;
  auto& height = minimum ? limits.minHeight : limits.maxHeight;
  width = size ? std::optional(size->width) : std::nullopt;
  height = size ? std::optional(size->height) : std::nullopt;
  return limits;
}

std::optional<double> logicalBound(const std::optional<PixelBound>& bound, double scale) {
  if (!bound) return std::nullopt;
  // Only physical bounds are divided: 300 at scale 1.5 becomes 200, while a logical 300 stays 300.
  // An absent bound has already returned empty, so it never turns into 0.
  return bound->physical ? bound->value / scale : bound->value;
}

void addGeometrySetters(std::vector<CommandSpec>& out, shell::Shell& shell) {
  out.push_back(windowCommand(
      shell, "set_size",
      [](Window& w, SizeArg size) -> Reply {
        w.setInnerSize(toLogical(size, w.scaleFactor()));
        return done();
      },
      value<SizeArg>()));
  // One handler body serves both commands; `minimum` is captured by value and picks the pair that
  // withBounds replaces.
  for (bool minimum : {true, false}) {
    out.push_back(windowCommand(
        shell, minimum ? "set_min_size" : "set_max_size",
        [minimum](Window& w, std::optional<SizeArg> size) -> Reply {
          // Stays empty when the page sends no size, which lifts that pair of limits in
          // withBounds.
          std::optional<shell::LogicalSize> logical;
          if (size) logical = toLogical(*size, w.scaleFactor());
          // Reads the current limits first, because setSizeConstraints takes all four at once and
          // the other pair would otherwise be lost.
          w.setSizeConstraints(withBounds(w.sizeConstraints(), minimum, logical));
          return done();
        },
        maybeValue<SizeArg>()));
  }
  out.push_back(windowCommand(
      shell, "set_size_constraints",
      [](Window& w, SizeConstraintsArg bounds) -> Reply {
        const double scale = w.scaleFactor();
        // Unlike "set_min_size" and "set_max_size" this does not start from the current limits: a
        // bound left out of the request is passed as empty. Each bound says for itself whether it
        // is physical, so the four may mix units.
        w.setSizeConstraints(shell::SizeConstraints{
            .minWidth = logicalBound(bounds.minWidth, scale),
            .minHeight = logicalBound(bounds.minHeight, scale),
            .maxWidth = logicalBound(bounds.maxWidth, scale),
            .maxHeight = logicalBound(bounds.maxHeight, scale),
        });
        return done();
      },
      value<SizeConstraintsArg>()));
  out.push_back(windowCommand(
      shell, "set_position",
      [](Window& w, PositionArg at) -> Reply {
        w.setPosition(toLogical(at, w.scaleFactor()));
        return done();
      },
      value<PositionArg>()));
  out.push_back(windowCommand(
      shell, "set_cursor_position",
      [](Window& w, PositionArg at) -> Reply {
        w.setCursorPosition(toLogical(at, w.scaleFactor()));
        return done();
      },
      value<PositionArg>()));
}

// A setter that hands its one `value` to a window method as it is.
enum class Given { Always, Maybe };

// `Method` is deduced from the member pointer, so an overloaded window method would need a cast at
// the call. With Given::Maybe that method has to accept an optional, with Given::Always the plain
// value.
template <typename T, Given given, typename Method>
CommandSpec plainSetter(shell::Shell& shell, std::string name, Method method) {
  // `auto` lets one lambda take either T or std::optional<T>. The argument is the handler's own
  // copy, so moving from it is harmless.
  auto run = [method](Window& w, auto argument) -> Reply {
    (w.*method)(std::move(argument));
    return done();
  };
  // The two argument specs are different types, so the choice has to be made at compile time.
  if constexpr (given == Given::Maybe) {
    return windowCommand(shell, std::move(name), run, maybeValue<T>());
  } else {
    return windowCommand(shell, std::move(name), run, value<T>());
  }
}

void addSetters(std::vector<CommandSpec>& out, shell::Shell& shell, ResourceTables& resources) {
  // As with the actions, only the enum value is captured; the boolean comes from the call.
  for (const auto& [name, toggle] : kToggles) {
    out.push_back(windowCommand(
        shell, std::string(name),
        [toggle](Window& w, bool on) -> Reply {
          w.setToggle(toggle, on);
          return done();
        },
        value<bool>()));
  }
  out.push_back(windowCommand(
      shell, "set_title",
      [](Window& w, std::string title) -> Reply {
        w.setTitle(title);
        return done();
      },
      value<std::string>()));
  addGeometrySetters(out, shell);

  shell::Shell* ui = &shell;
  ResourceTables* tables = &resources;
  // Declared by hand because windowCommand would run the whole handler on the UI side, image work
  // included. The label therefore has to be listed as the first argument here.
  out.push_back(declare(
      "set_icon", Runs::OnWorker,
      [ui, tables](const CommandCall& call, std::optional<std::string> label,
                   ImageArg image) -> Reply {
        // The caller's web view label goes along with the tables, as an image argument may refer
        // to a resource. On failure the window is never looked up.
        auto icon = resolveImage(image, *tables, call.request.webviewLabel);
        if (!icon) return std::unexpected(std::move(icon.error()));
        // The icon is moved into the closure, which must own it because it may run after this
        // handler's locals are gone.
        return onWindow(*ui, call, std::move(label), [icon = std::move(*icon)](Window& w) -> Reply {
          w.setIcon(icon);
          return done();
        });
      },
      args::optional<std::string>("label"), value<ImageArg>()));

  out.push_back(
      plainSetter<shell::WindowEffects, Given::Maybe>(shell, "set_effects", &Window::setEffects));
  out.push_back(plainSetter<shell::ProgressBarState, Given::Always>(shell, "set_progress_bar",
                                                                    &Window::setProgressBar));
  out.push_back(plainSetter<shell::CursorIcon, Given::Always>(shell, "set_cursor_icon",
                                                              &Window::setCursorIcon));
  out.push_back(plainSetter<shell::Theme, Given::Maybe>(shell, "set_theme", &Window::setTheme));
  out.push_back(plainSetter<shell::TitleBarStyle, Given::Always>(shell, "set_title_bar_style",
                                                                 &Window::setTitleBarStyle));
  out.push_back(plainSetter<shell::Color, Given::Maybe>(shell, "set_background_color",
                                                        &Window::setBackgroundColor));
  out.push_back(
      plainSetter<std::int64_t, Given::Maybe>(shell, "set_badge_count", &Window::setBadgeCount));
  out.push_back(
      plainSetter<std::string, Given::Maybe>(shell, "set_badge_label", &Window::setBadgeLabel));
  out.push_back(windowCommand(
      shell, "request_user_attention",
      [](Window& w, std::optional<UserAttentionArg> attention) -> Reply {
        // Unwraps the argument record to the bare type; no value stays an empty optional.
        w.requestUserAttention(attention ? std::optional(attention->type) : std::nullopt);
        return done();
      },
      maybeValue<UserAttentionArg>()));
}

}  // namespace

std::unique_ptr<Module> makeWindowModule(WindowModuleSetup setup) {
  std::vector<CommandSpec> commands;
  addQueries(commands, setup.shell);
  addActions(commands, setup.shell);
  addSetters(commands, setup.shell, setup.resources);

  // The address of the shell itself, not of the `setup` parameter, since the member is a
  // reference; it stays valid after this function returns.
  shell::Shell* ui = &setup.shell;
  commands.push_back(declare(
      "create", Runs::OnUi,
      [ui, prepare = setup.prepareWebView](const CommandCall&, WindowCreation record) -> Reply {
        // The callback was copied into the handler, so each call can hand it to spawnWindow. The
        // record has passed its decoder by now, so its address is already absolute.
        auto created = spawnWindow(*ui, record, false, prepare);
        if (!created) return std::unexpected(std::move(created.error()));
        return done();
      },
      args::required<WindowCreation>("options")));

  return std::make_unique<CommandModule>("window", setup.shell, std::move(commands));
}

std::string windowPageScript(std::string_view osName) {
  // Fills the system's name into the script text, so the result belongs to one system and should
  // not be reused for another.
  return withOsName(scripts::dragRegions, osName);
}

}  // namespace vorn::bridge
