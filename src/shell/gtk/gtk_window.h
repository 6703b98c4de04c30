#pragma once
// One top-level GTK window hosting the shell's web views.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/gtk_web_view.h"
#include "shell/shell.h"

namespace vorn::shell::gtk {

class GtkShellWindow : public Window {
 public:
  struct Hooks {
    // The user asked to close the window (close button, window manager).
    std::function<void(GtkShellWindow&)> closeRequested;
    // The native window is gone; the shell forgets the object afterwards.
    std::function<void(GtkShellWindow&)> destroyed;
  };

  GtkShellWindow(const WindowSpec& spec, const std::optional<RgbaImage>& defaultIcon, Hooks hooks);
  ~GtkShellWindow() override;
  GtkShellWindow(const GtkShellWindow&) = delete;
  GtkShellWindow& operator=(const GtkShellWindow&) = delete;

  const std::string& label() const override { return spec_.label; }
  std::vector<WebView*> webviews() override;
  void destroy() override;
  void requestClose() override;

  // Places the web view: it fills the window unless its spec gives a
  // position or size.
  void host(std::unique_ptr<GtkShellWebView> view);
  // Maps the window as its spec asks (visible, focus).
  void present();
  bool isDestroyed() const { return destroyed_; }
  GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }
  const std::vector<std::unique_ptr<GtkShellWebView>>& hosted() const { return views_; }

 private:
  void applySpec(const std::optional<RgbaImage>& defaultIcon);
  GtkWidget* fixedLayer();
  static gboolean onFirstMap(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);

  WindowSpec spec_;
  Hooks hooks_;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;  // only when a web view is placed explicitly
  bool destroyed_ = false;
  std::vector<std::unique_ptr<GtkShellWebView>> views_;
};

}  // namespace vorn::shell::gtk
