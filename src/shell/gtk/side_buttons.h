#pragma once
// The mouse's back and forward side buttons in a web view: each press and
// release reaches the page as a synthetic "mousedown" / "mouseup"; a release
// that the page does not cancel goes back or forward in history.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>

namespace vorn::shell::gtk {

class SideButtons {
 public:
  explicit SideButtons(WebKitWebView* view);
  ~SideButtons();
  SideButtons(const SideButtons&) = delete;
  SideButtons& operator=(const SideButtons&) = delete;

 private:
  static gboolean onButton(GtkWidget*, GdkEventButton* event, gpointer self);
  void dispatch(const GdkEventButton& event, int domButton, bool press);
  int clickCount(const GdkEventButton& event, int domButton);

  WebKitWebView* view_;
  std::uint32_t pressedMask_ = 0;  // DOM "buttons" bits of the side buttons held
  int lastButton_ = -1;
  std::uint32_t lastPressTime_ = 0;
  double lastX_ = 0;
  double lastY_ = 0;
  int clicks_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn::shell::gtk
