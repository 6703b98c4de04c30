#pragma once
// The mouse's back and forward side buttons in a web view: each press and
// release reaches the page as a synthetic "mousedown" / "mouseup"; a release
// that the page does not cancel goes back or forward in history.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>

#include "shell/liveness.h"

namespace vorn::shell::gtk {

class SideButtons {
 public:
  explicit SideButtons(WebKitWebView* view);
  ~SideButtons();
  SideButtons(const SideButtons&) = delete;
  SideButtons& operator=(const SideButtons&) = delete;

 private:
  gboolean onButton(GtkWidget*, GdkEventButton* event);
  void dispatch(const GdkEventButton& event, int domButton, bool press);
  int clickCount(const GdkEventButton& event, int domButton);

  WebKitWebView* view_;
  std::uint32_t pressedMask_ = 0;  // DOM "buttons" bits of the side buttons held
  int lastButton_ = -1;
  std::uint32_t lastPressTime_ = 0;
  double lastX_ = 0;
  double lastY_ = 0;
  int clicks_ = 0;
  Liveness liveness_;  // for answers of the page that come back later
};

}  // namespace vorn::shell::gtk
