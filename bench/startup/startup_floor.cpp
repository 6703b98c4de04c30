// The floor for the start-up benchmark: the least a WebKitGTK program does
// to show a page in a window. Same engine settings as the shell (sandboxed
// web process, persistent site data), no bridge, no scripts, no schemes.
//
//   startup_floor [--no-sandbox] <url>
//
// Closing the window ends the program with status 0.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool sandbox = true;
  const char* url = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-sandbox") == 0) {
      sandbox = false;
    } else {
      url = argv[i];
    }
  }
  if (url == nullptr) {
    g_printerr("usage: startup_floor [--no-sandbox] <url>\n");
    return 2;
  }

  gtk_init(nullptr, nullptr);

  gchar* dataDir = g_build_filename(g_get_user_data_dir(), "vorn-startup-floor", nullptr);
  gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), "vorn-startup-floor", nullptr);
  WebKitWebsiteDataManager* manager = WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDir,
                   "base-cache-directory", cacheDir, nullptr));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  g_free(dataDir);
  g_free(cacheDir);
  webkit_web_context_set_sandbox_enabled(context, sandbox);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  gtk_widget_show_all(window);

  gtk_main();
  g_object_unref(context);
  return 0;
}
