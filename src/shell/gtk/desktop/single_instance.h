#pragma once
// The program's one registration as a desktop application on the session
// bus. The first start owns the application id; a later start asks it to
// come forward and ends. Without a session bus every start runs on its own.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/platform.h"

namespace vorn::shell::gtk {

class SingleInstance {
 public:
  explicit SingleInstance(std::string applicationId);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // After GTK is up. `onActivated` runs on the main loop each time the
  // program is started again while this instance runs.
  InstanceClaim claim(std::function<void()> onActivated);
  // Ties a window to the registered application, so the desktop sees it as
  // this application's window. Nothing happens when no registration holds.
  void addWindow(GtkWindow* window) const;

 private:
  static void onActivate(GApplication*, gpointer self);

  std::string applicationId_;
  GtkApplication* application_ = nullptr;  // registered for the process's life
  std::function<void()> onActivated_;
};

}  // namespace vorn::shell::gtk
