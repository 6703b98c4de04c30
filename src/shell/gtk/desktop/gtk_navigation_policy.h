#pragma once
// Navigations of the main frame and of sub-frames to a scheme the engine
// does not show: the desktop's handler gets the harmless ones, the rest are
// refused, and the page stays where it is either way.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace vorn::shell::gtk {

class NavigationPolicy {
 public:
  // `ownSchemes` are the schemes `view` serves itself. Lives as long as the view.
  NavigationPolicy(WebKitWebView* view, std::vector<std::string> ownSchemes);
  ~NavigationPolicy();
  NavigationPolicy(const NavigationPolicy&) = delete;
  NavigationPolicy& operator=(const NavigationPolicy&) = delete;

 private:
  gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type);

  WebKitWebView* view_;
  std::vector<std::string> ownSchemes_;
};

}  // namespace vorn::shell::gtk
