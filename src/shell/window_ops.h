#pragma once
// What pages may ask of a window or a web view, as the platform sees it.
// Geometry here is in logical pixels, the unit the platforms work in; the
// bridge turns it into device pixels with the scale factor.
// Every operation runs on the UI thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell_error.h"
#include "shell/types.h"

namespace vorn::shell {

struct LogicalRect {
  LogicalPosition position;
  LogicalSize size;
};

struct MonitorInfo {
  std::optional<std::string> name;
  LogicalRect bounds;
  LogicalRect workArea;
  double scaleFactor = 1;
};

// States a page can read.
enum class WindowState {
  Fullscreen,
  Minimized,
  Maximized,
  Focused,
  Decorated,
  Resizable,
  Maximizable,
  Minimizable,
  Closable,
  Visible,
  Enabled,
  AlwaysOnTop,
};

// Properties a page can switch on and off.
enum class WindowToggle {
  Resizable,
  Maximizable,
  Minimizable,
  Closable,
  Decorations,
  Shadow,
  AlwaysOnTop,
  AlwaysOnBottom,
  ContentProtected,
  Fullscreen,
  SimpleFullscreen,
  Focusable,
  SkipTaskbar,
  CursorGrab,
  CursorVisible,
  IgnoreCursorEvents,
  VisibleOnAllWorkspaces,
  Enabled,
};

enum class WindowAction {
  Center,
  Maximize,
  Unmaximize,
  Minimize,
  Unminimize,
  Show,
  Hide,
  Focus,
  StartDragging,
};

enum class ResizeEdge { East, North, NorthEast, NorthWest, South, SouthEast, SouthWest, West };

enum class CursorIcon {
  Default,
  Crosshair,
  Hand,
  Arrow,
  Move,
  Text,
  Wait,
  Help,
  Progress,
  NotAllowed,
  ContextMenu,
  Cell,
  VerticalText,
  Alias,
  Copy,
  NoDrop,
  Grab,
  Grabbing,
  AllScroll,
  ZoomIn,
  ZoomOut,
  EResize,
  NResize,
  NeResize,
  NwResize,
  SResize,
  SeResize,
  SwResize,
  WResize,
  EwResize,
  NsResize,
  NeswResize,
  NwseResize,
  ColResize,
  RowResize,
};

enum class Effect {
  AppearanceBased,
  Light,
  Dark,
  MediumLight,
  UltraDark,
  Titlebar,
  Selection,
  Menu,
  Popover,
  Sidebar,
  HeaderView,
  Sheet,
  WindowBackground,
  HudWindow,
  FullScreenUi,
  Tooltip,
  ContentBackground,
  UnderWindowBackground,
  UnderPageBackground,
  Mica,
  Blur,
  Acrylic,
  Tabbed,
  TabbedDark,
  TabbedLight,
};

enum class EffectState { FollowsWindowActiveState, Active, Inactive };

struct WindowEffects {
  std::vector<Effect> effects;
  std::optional<EffectState> state;
  std::optional<double> radius;
  std::optional<Color> color;
};

enum class ProgressStatus { None, Normal, Indeterminate, Paused, Error };

struct ProgressBarState {
  std::optional<ProgressStatus> status;
  std::optional<std::uint64_t> progress;  // per cent
};

enum class TitleBarStyle { Visible, Transparent, Overlay };

enum class UserAttention { Critical, Informational };

// Absent bounds are not limited.
struct SizeConstraints {
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
};

class WebView;
class Window;

class WindowOps {
 public:
  virtual ~WindowOps() = default;

  virtual double scaleFactor() = 0;
  // The content area and the whole window with its frame, on the desktop.
  virtual LogicalRect innerBounds() = 0;
  virtual LogicalRect outerBounds() = 0;
  virtual bool state(WindowState state) = 0;
  virtual std::string title() = 0;
  virtual Theme theme() = 0;

  // The desktop the window lives on.
  virtual std::optional<MonitorInfo> currentMonitor() = 0;
  virtual std::optional<MonitorInfo> primaryMonitor() = 0;
  virtual std::vector<MonitorInfo> availableMonitors() = 0;
  virtual LogicalPosition cursorPosition() = 0;

  virtual void perform(WindowAction action) = 0;
  virtual void startResizeDragging(ResizeEdge edge) = 0;

  virtual void setToggle(WindowToggle toggle, bool on) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual void setInnerSize(LogicalSize size) = 0;
  virtual SizeConstraints sizeConstraints() = 0;
  virtual void setSizeConstraints(const SizeConstraints& constraints) = 0;
  // Moves the window's outer top-left corner.
  virtual void setPosition(LogicalPosition position) = 0;
  virtual void setCursorPosition(LogicalPosition position) = 0;
  virtual void setIcon(const RgbaImage& icon) = 0;
  // nullopt clears them.
  virtual void setEffects(const std::optional<WindowEffects>& effects) = 0;
  virtual void setProgressBar(const ProgressBarState& progress) = 0;
  virtual void setCursorIcon(CursorIcon icon) = 0;
  // nullopt follows the system.
  virtual void setTheme(std::optional<Theme> theme) = 0;
  virtual void setTitleBarStyle(TitleBarStyle style) = 0;
  virtual void setBackgroundColor(std::optional<Color> color) = 0;
  virtual void setBadgeCount(std::optional<std::int64_t> count) = 0;
  virtual void setBadgeLabel(std::optional<std::string> label) = 0;
  // nullopt cancels a request.
  virtual void requestUserAttention(std::optional<UserAttention> attention) = 0;
  // Keeps the window above `parent` (null: no parent).
  virtual void setParent(Window* parent) = 0;

  // Moves `view`, one of this window's web views, into `target`. Fails when
  // the view is not this window's (WebViewNotHosted) or fills it
  // (FillsItsWindow).
  virtual std::expected<void, ShellError> reparent(WebView& view, Window& target) = 0;
};

class WebViewOps {
 public:
  virtual ~WebViewOps() = default;

  // Inside its window.
  virtual LogicalRect bounds() = 0;
  // True while the web view is its window's one full-size content, as a
  // window created together with its web view has it.
  virtual bool fillsWindow() = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void focus() = 0;
  // Opens the engine's print dialog for the page; returns without waiting
  // for it.
  virtual void print() = 0;
  virtual void setSize(LogicalSize size) = 0;
  virtual void setPosition(LogicalPosition position) = 0;
  // Whether the web view follows its window's size.
  virtual void setAutoResize(bool on) = 0;
  virtual void setZoom(double factor) = 0;
  virtual void setBackgroundColor(std::optional<Color> color) = 0;
  virtual void clearBrowsingData() = 0;
  // Takes the web view away; a web view that fills its window takes the
  // window with it.
  virtual void close() = 0;
};

}  // namespace vorn::shell
