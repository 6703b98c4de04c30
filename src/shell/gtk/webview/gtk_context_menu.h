#pragma once
// The web view's context menu as an application's: editing entries,
// spelling suggestions, Copy Link, Copy Image and Open Link in Browser (the
// desktop's handler, as for new windows). A page that handles `contextmenu`
// itself and prevents the default gets no menu at all.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/gtk/glib_ptr.h"
#include "shell/liveness.h"

namespace vorn::shell::gtk {

class AppContextMenu {
 public:
  // `ownSchemes` are the schemes `view` serves itself; `windowLabel` names
  // the window the view is in at the time. Lives as long as the view.
  AppContextMenu(WebKitWebView* view, std::vector<std::string> ownSchemes,
                 std::function<std::string()> windowLabel);
  ~AppContextMenu();
  AppContextMenu(const AppContextMenu&) = delete;
  AppContextMenu& operator=(const AppContextMenu&) = delete;

 private:
  gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit);
  void offerOpenInBrowser(WebKitContextMenu* menu, WebKitHitTestResult* hit);
  void keepApplicationEntries(WebKitContextMenu* menu);
  static void relabel(WebKitContextMenu* menu);
  void dumpWhenShown();

  WebKitWebView* view_;
  std::vector<std::string> ownSchemes_;
  std::function<std::string()> windowLabel_;
  GObjectPtr<GSimpleAction> openInBrowser_;
  Liveness liveness_;
};

}  // namespace vorn::shell::gtk
