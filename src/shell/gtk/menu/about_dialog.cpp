/*
 * Builds a GTK About dialog from optional fields, skipping the absent ones, then presents it
 * without blocking and leaves its destruction to signals.
 */
#include "shell/gtk/menu/about_dialog.h"

#include <vector>

#include "shell/gtk/rgba_pixbuf.h"

namespace vorn::shell::gtk {
namespace {

using Setter = void (*)(GtkAboutDialog*, const gchar*);

// An absent value skips the setter, leaving that property as GTK initialised it; a present but
// empty string is still passed on.
void setIfGiven(GtkAboutDialog* dialog, Setter setter, const std::optional<std::string>& value) {
  if (value) setter(dialog, value->c_str());
}

void setAuthors(GtkAboutDialog* dialog, const std::vector<std::string>& authors) {
  if (authors.empty()) return;
  // GTK wants a null-terminated array, so two authors give three pointers. They borrow from
  // `authors`, and GTK copies the strings before `names` goes.
  std::vector<const gchar*> names;
  for (const auto& author : authors) names.push_back(author.c_str());
  names.push_back(nullptr);
  gtk_about_dialog_set_authors(dialog, names.data());
}

}  // namespace

GtkWidget* showAboutDialog(GtkWindow* parent, const menu::AboutInfo& about) {
  GtkWidget* widget = gtk_about_dialog_new();
  auto* dialog = GTK_ABOUT_DIALOG(widget);
  setIfGiven(dialog, gtk_about_dialog_set_program_name, about.name);
  setIfGiven(dialog, gtk_about_dialog_set_version, about.version);
  setIfGiven(dialog, gtk_about_dialog_set_comments, about.comments);
  setIfGiven(dialog, gtk_about_dialog_set_copyright, about.copyright);
  setIfGiven(dialog, gtk_about_dialog_set_license, about.license);
  setIfGiven(dialog, gtk_about_dialog_set_website, about.website);
  setIfGiven(dialog, gtk_about_dialog_set_website_label, about.websiteLabel);
  setAuthors(dialog, about.authors);
  if (about.icon) {
    // The dialog takes its own reference, so the pixbuf may be released here.
    if (auto pixbuf = pixbufFromRgba(*about.icon)) gtk_about_dialog_set_logo(dialog, pixbuf.get());
  }
  gtk_window_set_transient_for(GTK_WINDOW(widget), parent);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(widget), TRUE);
  // Closing the dialog also emits "response", so the returned pointer is valid only until then or
  // until the parent is destroyed.
  g_signal_connect(widget, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(widget));
  return widget;
}

}  // namespace vorn::shell::gtk
