#pragma once
// Requests of a page for a new window (target="_blank", window.open, a middle
// click on a link) open the address with the desktop's handler for its
// scheme instead of a shell window; the page's opener gets null.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace vorn::shell::gtk {

class NewWindowPolicy {
 public:
  // `ownSchemes` are the schemes `view` serves itself. Lives as long as the view.
  NewWindowPolicy(WebKitWebView* view, std::vector<std::string> ownSchemes);
  ~NewWindowPolicy();
  NewWindowPolicy(const NewWindowPolicy&) = delete;
  NewWindowPolicy& operator=(const NewWindowPolicy&) = delete;

 private:
  GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action);

  WebKitWebView* view_;
  std::vector<std::string> ownSchemes_;
};

}  // namespace vorn::shell::gtk
