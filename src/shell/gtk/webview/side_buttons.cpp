/*
 * Takes the back and forward mouse buttons away from the engine and replays them to the page as
 * DOM mouse events. onButton picks out these buttons, and dispatch builds a script that fires
 * mousedown or mouseup at the element under the pointer. Only a release leads on to history: once
 * its script has finished, afterRelease goes back or forward unless the page cancelled the event.
 * Click count and held buttons are kept between events, since each release builds on its press.
 */
#include "shell/gtk/webview/side_buttons.h"

#include <cmath>
#include <memory>
#include <string>

#include "shell/gtk/glib_ptr.h"

namespace vorn::shell::gtk {
namespace {

// X numbers the side buttons 8 (back) and 9 (forward); the DOM counts from 0
// and calls them 3 and 4.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

int domButtonOf(guint gdkButton) {
  if (gdkButton == kBackButton) return 3;
  if (gdkButton == kForwardButton) return 4;
  return -1;
}

// The bit in the DOM's `buttons` mask; expects 3 or 4, as domButtonOf gives them.
std::uint32_t domBit(int domButton) {
  return domButton == 3 ? 8u : 16u;
}

// GDK counts the middle button as 2 and the right as 3, while the DOM's mask has right as 2 and
// middle as 4. Left and middle held together give 1 | 4 = 5.
std::uint32_t heldStandardButtons(guint state) {
  std::uint32_t mask = 0;
  if (state & GDK_BUTTON1_MASK) mask |= 1;
  if (state & GDK_BUTTON3_MASK) mask |= 2;
  if (state & GDK_BUTTON2_MASK) mask |= 4;
  return mask;
}

const char* flag(bool on) {
  return on ? "true" : "false";
}

// What a release needs once its script has run. The reference keeps the engine view alive until
// then, and `alive` tells whether the SideButtons object still exists.
struct PendingRelease {
  GObjectPtr<WebKitWebView> view;
  Liveness::Watch alive;
  int domButton;
};

void afterRelease(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes ownership first, so every return below frees the record.
  std::unique_ptr<PendingRelease> pending(static_cast<PendingRelease*>(data));
  auto value =
      adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
  // dispatchEvent returns false when a listener prevented the default. A script that failed gives
  // no value and counts as cancelled, so nothing navigates.
  const bool notCancelled = value && jsc_value_to_boolean(value.get());
  if (!notCancelled || !pending->alive.alive()) return;
  if (pending->domButton == 3) {
    webkit_web_view_go_back(pending->view.get());
  } else {
    webkit_web_view_go_forward(pending->view.get());
  }
}

}  // namespace

SideButtons::SideButtons(WebKitWebView* view) : view_(view) {
  connectSignal<&SideButtons::onButton>(view_, "button-press-event", this);
  connectSignal<&SideButtons::onButton>(view_, "button-release-event", this);
}

SideButtons::~SideButtons() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

gboolean SideButtons::onButton(GtkWidget*, GdkEventButton* event) {
  const int domButton = domButtonOf(event->button);
  if (domButton < 0) return FALSE;  // every other button stays the engine's
  // GTK adds a 2BUTTON/3BUTTON event after the plain press; presses are
  // counted here instead.
  if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS) return TRUE;
  dispatch(*event, domButton, event->type == GDK_BUTTON_PRESS);
  return TRUE;
}

int SideButtons::clickCount(const GdkEventButton& event, int domButton) {
  gint doubleClickTime = 400;
  gint doubleClickDistance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickTime,
               "gtk-double-click-distance", &doubleClickDistance, nullptr);
  // Each press is compared with the one just before it. With 400 ms and 5 pixels, presses on one
  // spot at 1000, 1300 and 1800 ms count 1, 2 and then 1 again, as the last gap is 500 ms.
  const bool repeat = domButton == lastButton_ &&
                      event.time - lastPressTime_ <= static_cast<std::uint32_t>(doubleClickTime) &&
                      std::abs(event.x - lastX_) <= doubleClickDistance &&
                      std::abs(event.y - lastY_) <= doubleClickDistance;
  clicks_ = repeat ? clicks_ + 1 : 1;
  lastButton_ = domButton;
  lastPressTime_ = event.time;
  lastX_ = event.x;
  lastY_ = event.y;
  return clicks_;
}

void SideButtons::dispatch(const GdkEventButton& event, int domButton, bool press) {
  // A release repeats the count of its press, or 1 if no press was ever seen.
  const int detail = press ? clickCount(event, domButton) : (clicks_ > 0 ? clicks_ : 1);
  if (press) {
    pressedMask_ |= domBit(domButton);
  } else {
    pressedMask_ &= ~domBit(domButton);
  }
  // The mask is updated first, so a press includes its own button and a release does not: back
  // pressed with left held gives 1 | 8 = 9, and its release gives 1.
  const std::uint32_t buttons = heldStandardButtons(event.state) | pressedMask_;
  const bool meta = (event.state & (GDK_SUPER_MASK | GDK_META_MASK)) != 0;
  const std::string x = std::to_string(std::lround(event.x));
  const std::string y = std::to_string(std::lround(event.y));
  // Evaluates to dispatchEvent's result, which afterRelease reads, or to true when the document
  // has no element to receive the event.
  const std::string script =
      "(function(){var x=" + x + ",y=" + y +
      ";var t=document.elementFromPoint(x,y)||document.body||document.documentElement;"
      "if(!t)return true;var e=new MouseEvent('" +
      (press ? "mousedown" : "mouseup") +
      "',{bubbles:true,cancelable:true,composed:true,view:window,button:" +
      std::to_string(domButton) + ",buttons:" + std::to_string(buttons) +
      ",detail:" + std::to_string(detail) +
      ",clientX:x,clientY:y,screenX:" + std::to_string(std::lround(event.x_root)) +
      ",screenY:" + std::to_string(std::lround(event.y_root)) +
      ",ctrlKey:" + flag(event.state & GDK_CONTROL_MASK) + ",metaKey:" + flag(meta) +
      ",shiftKey:" + flag(event.state & GDK_SHIFT_MASK) +
      ",altKey:" + flag(event.state & GDK_MOD1_MASK) +
      "});['pageX','layerX'].forEach(function(k){Object.defineProperty(e,k,{value:x});});"
      "['pageY','layerY'].forEach(function(k){Object.defineProperty(e,k,{value:y});});"
      "return t.dispatchEvent(e);})()";
  if (press) {
    // Nothing depends on whether the page cancels a press, so its result is not fetched.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    return;
  }
  // The script finishes later, so afterRelease takes over this record and deletes it.
  auto* pending = new PendingRelease{retain(view_), liveness_.watch(), domButton};
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      afterRelease, pending);
}

}  // namespace vorn::shell::gtk
