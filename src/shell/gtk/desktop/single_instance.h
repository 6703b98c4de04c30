#pragma once
// The program's one registration as a desktop application on the session
// bus. The first start owns the application id; a later start asks it to
// come forward, hands over its link, and ends. The desktop's startup id of
// the later start goes along (GTK sends it with every request), so the
// window manager lets the window come to the front. Without a session bus
// every start runs on its own.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/platform.h"

namespace vorn::shell::gtk {

class SingleInstance {
 public:
  explicit SingleInstance(std::string applicationId);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // After GTK is up. A later start hands `link` over when it has one.
  // `onActivated` runs on the main loop each time the program is started
  // again while this instance runs, with the link that start was given.
  using Activated = std::function<void(std::optional<std::string> link)>;
  InstanceClaim claim(Activated onActivated, const std::optional<std::string>& link);
  // Ties a window to the registered application, so the desktop sees it as
  // this application's window. Nothing happens when no registration holds.
  void addWindow(GtkWindow* window) const;

 private:
  static void onActivate(GApplication*, gpointer self);
  static void onOpenLink(GSimpleAction*, GVariant* link, gpointer self);

  std::string applicationId_;
  GtkApplication* application_ = nullptr;  // registered for the process's life
  Activated onActivated_;
};

}  // namespace vorn::shell::gtk
