#pragma once
// The question a page's permission request puts to the user: a modal dialog
// on the page's window naming the origin and what it would be allowed, with
// Deny and Allow and a choice to remember the answer. Closing it denies.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "shell/gtk/glib_ptr.h"
#include "shell/permission/permission_store.h"

namespace vorn::shell::gtk {

class PermissionQuestion {
 public:
  // Called once, when the user answers; it may destroy the question.
  using Answered = std::function<void(PermissionAnswer answer, bool remember)>;

  // `parent` may be null when the web view has no window (yet).
  PermissionQuestion(GtkWindow* parent, const std::string& origin, const std::string& wording,
                     Answered answered);
  // Closes the dialog unanswered.
  ~PermissionQuestion();
  PermissionQuestion(const PermissionQuestion&) = delete;
  PermissionQuestion& operator=(const PermissionQuestion&) = delete;

 private:
  void onResponse(GtkDialog*, gint response);
  void onDestroy(GtkWidget*);

  GObjectPtr<GtkWidget> dialog_;
  GtkWidget* remember_ = nullptr;
  Answered answered_;
  bool destroyed_ = false;
};

}  // namespace vorn::shell::gtk
