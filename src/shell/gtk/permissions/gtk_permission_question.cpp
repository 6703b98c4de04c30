#include "shell/gtk/permissions/gtk_permission_question.h"

#include <utility>

#include "shell/gtk/menu/menu_dump.h"

namespace vorn::shell::gtk {

PermissionQuestion::PermissionQuestion(GtkWindow* parent, const std::string& origin,
                                       const std::string& wording, Answered answered)
    : answered_(std::move(answered)) {
  // Plain text, not markup: the origin comes from the page.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Allow %s to %s?", origin.c_str(), wording.c_str());
  dialog_ = retain(dialog);
  gtk_window_set_title(GTK_WINDOW(dialog), "Permission request");
  remember_ = gtk_check_button_new_with_mnemonic("_Remember this decision");
  GtkWidget* messageArea = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  gtk_container_add(GTK_CONTAINER(messageArea), remember_);
  gtk_widget_show(remember_);
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Deny", GTK_RESPONSE_REJECT, "_Allow",
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Enter denies: nothing is allowed by a key pressed for something else.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  connectSignal<&PermissionQuestion::onResponse>(dialog, "response", this);
  connectSignal<&PermissionQuestion::onDestroy>(dialog, "destroy", this);
  gtk_window_present(GTK_WINDOW(dialog));
  dumpPermissionQuestion(dialog, remember_);
}

PermissionQuestion::~PermissionQuestion() {
  g_signal_handlers_disconnect_by_data(dialog_.get(), this);
  if (!destroyed_) gtk_widget_destroy(dialog_.get());
}

void PermissionQuestion::onResponse(GtkDialog*, gint response) {
  const bool remember = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(remember_));
  const auto answer =
      response == GTK_RESPONSE_ACCEPT ? PermissionAnswer::Allow : PermissionAnswer::Deny;
  // Closing the dialog is no decision to keep.
  const bool keep =
      remember && (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT);
  Answered answered = std::exchange(answered_, nullptr);
  if (answered) answered(answer, keep);  // may destroy this question
}

// The dialog went with its window, before any answer.
void PermissionQuestion::onDestroy(GtkWidget*) {
  destroyed_ = true;
  Answered answered = std::exchange(answered_, nullptr);
  if (answered) answered(PermissionAnswer::Deny, false);
}

}  // namespace vorn::shell::gtk
