#pragma once
// What GTK tells about one window, passed on as shell events: its content
// size, place, focus, scale and theme, each only when it really changed.
// Sizes and places go out in device pixels.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/change_filter.h"
#include "shell/platform.h"

namespace vorn::shell::gtk {

class WindowEventSource {
 public:
  // `theme` answers the theme the window shows now (forced or the desktop's).
  WindowEventSource(GtkWidget* window, std::string label, WindowEvents& events,
                    std::function<Theme()> theme);
  ~WindowEventSource();
  WindowEventSource(const WindowEventSource&) = delete;
  WindowEventSource& operator=(const WindowEventSource&) = delete;

  // Something that decides the window's theme was set: report it if the
  // theme it shows is now another.
  void themeMayHaveChanged();
  // The window is being destroyed: nothing more is reported.
  void stop() { stopped_ = true; }

 private:
  gboolean onConfigure(GtkWidget*, GdkEventConfigure* event);
  void onAllocated(GtkWidget*, GdkRectangle*);
  void onActiveChanged(GObject*, GParamSpec*);
  void onScaleChanged(GObject*, GParamSpec*);
  void onThemeSetting(GObject*, GParamSpec*);

  int scale() const;
  PhysicalSize physical(int width, int height) const;
  PhysicalSize innerSize() const;
  void reportSize(PhysicalSize size);
  void reportPosition();
  void raise(ShellEvent event);

  GtkWidget* window_;
  std::string label_;
  WindowEvents& events_;
  std::function<Theme()> theme_;
  GtkSettings* settings_;
  bool stopped_ = false;
  ChangeFilter<PhysicalSize> size_;
  ChangeFilter<PhysicalPosition> position_;
  ChangeFilter<bool> active_;
  ChangeFilter<int> scale_;
  ChangeFilter<Theme> shownTheme_;
};

}  // namespace vorn::shell::gtk
