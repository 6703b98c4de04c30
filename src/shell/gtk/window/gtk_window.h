#pragma once
// One top-level GTK window hosting the shell's web views.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/webview/gtk_web_view.h"
#include "shell/gtk/window/gtk_window_events.h"
#include "shell/liveness.h"
#include "shell/platform.h"
#include "shell/shell.h"

namespace vorn::shell::gtk {

class GtkShellWindow : public Window {
 public:
  // `events` hears of close requests, the window's end and closed web views.
  GtkShellWindow(const WindowSpec& spec, const std::optional<RgbaImage>& defaultIcon,
                 WindowEvents& events);
  ~GtkShellWindow() override;
  GtkShellWindow(const GtkShellWindow&) = delete;
  GtkShellWindow& operator=(const GtkShellWindow&) = delete;

  const std::string& label() const override { return spec_.label; }
  std::vector<WebView*> webviews() override;
  void destroy() override;
  void requestClose() override;

  // Places the web view: it fills the window unless its WebViewSpec gives
  // a position or size.
  GtkShellWebView* host(std::unique_ptr<GtkShellWebView> view);
  // Maps the window as its WindowSpec asks (visible, focus).
  void present();
  bool isDestroyed() const { return destroyed_; }
  GtkWindow* gtkWindow() const { return GTK_WINDOW(window_.get()); }
  WindowEvents& events() const { return events_; }
  const std::vector<std::unique_ptr<GtkShellWebView>>& hosted() const { return views_; }
  // The shell's window behind a GTK window, or nullptr.
  static GtkShellWindow* from(GtkWidget* toplevel);

  // Window operations: queries (gtk_window_queries.cpp), actions and
  // toggles (gtk_window_actions.cpp), setters (gtk_window_setters.cpp).
  double scaleFactor() override;
  LogicalRect innerBounds() override;
  LogicalRect outerBounds() override;
  bool state(WindowState state) override;
  std::string title() override;
  Theme theme() override;
  std::optional<MonitorInfo> currentMonitor() override;
  std::optional<MonitorInfo> primaryMonitor() override;
  std::vector<MonitorInfo> availableMonitors() override;
  LogicalPosition cursorPosition() override;
  void perform(WindowAction action) override;
  void startResizeDragging(ResizeEdge edge) override;
  void setToggle(WindowToggle toggle, bool on) override;
  void setTitle(const std::string& title) override;
  void setInnerSize(LogicalSize size) override;
  SizeConstraints sizeConstraints() override;
  void setSizeConstraints(const SizeConstraints& constraints) override;
  void setPosition(LogicalPosition position) override;
  void setCursorPosition(LogicalPosition position) override;
  void setIcon(const RgbaImage& icon) override;
  void setEffects(const std::optional<WindowEffects>& effects) override;
  void setProgressBar(const ProgressBarState& progress) override;
  void setCursorIcon(CursorIcon icon) override;
  void setTheme(std::optional<Theme> theme) override;
  void setTitleBarStyle(TitleBarStyle style) override;
  void setBackgroundColor(std::optional<Color> color) override;
  void setBadgeCount(std::optional<std::int64_t> count) override;
  void setBadgeLabel(std::optional<std::string> label) override;
  void requestUserAttention(std::optional<UserAttention> attention) override;
  void setParent(Window* parent) override;

  // Web views inside the window (gtk_window_layout.cpp).
  std::expected<void, ShellError> reparent(WebView& view, Window& target) override;
  // Takes one web view out of the window (a web view that fills it takes
  // the window along).
  void closeWebView(GtkShellWebView& view);
  // Lays a web view over the window's content at a place of its own.
  void place(GtkShellWebView& view, LogicalRect bounds);

 private:
  void applySpec(const std::optional<RgbaImage>& defaultIcon);
  GtkWidget* layer();
  void onLayerAllocated(GtkWidget*, GdkRectangle* area);
  struct Controls;  // window_controls.h
  Controls& controls();
  void onRealize(GtkWidget*);
  void applyFunctions();
  void applyCursor();
  void applySizeConstraints();
  void onAllocatedForLimits(GtkWidget*, GdkRectangle*);
  gboolean onFirstMap(GtkWidget*, GdkEvent*);
  gboolean onDeleteEvent(GtkWidget*, GdkEvent*);
  void onDestroy(GtkWidget*);

  WindowSpec spec_;
  WindowEvents& events_;
  GObjectPtr<GtkWidget> window_;
  // Holds the web views: the one that fills the window as its main child,
  // placed ones laid over it.
  GtkWidget* layer_ = nullptr;
  int lastLayerWidth_ = 0;
  int lastLayerHeight_ = 0;
  gulong firstMapHandler_ = 0;
  std::unique_ptr<Controls> controls_;                    // what the window operations remember
  std::unique_ptr<WindowEventSource> nativeEvents_;       // size, place, focus, scale, theme
  std::vector<std::unique_ptr<GtkShellWebView>> closed_;  // freed from the loop
  bool destroyed_ = false;
  std::vector<std::unique_ptr<GtkShellWebView>> views_;
  Liveness liveness_;  // for tasks the window queues on the loop
};

}  // namespace vorn::shell::gtk
