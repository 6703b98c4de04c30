// vorn-drag-source: another program to drag from. One small window titled
// by the first argument at the screen's top-left corner; pressing in it and
// moving drags the remaining arguments as a "text/uri-list". How the drag
// ended is written to stderr.

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> uris;

void onDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  std::vector<const gchar*> list;
  for (const auto& uri : uris) list.push_back(uri.c_str());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, const_cast<gchar**>(list.data()));
}

void onEnd(GtkWidget*, GdkDragContext*, gpointer) {
  std::fprintf(stderr, "drag-source: end\n");
}

gboolean onFailed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer) {
  std::fprintf(stderr, "drag-source: failed %d\n", static_cast<int>(result));
  return TRUE;  // no animation of the drag going back
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: vorn-drag-source <title> <uri>...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) uris.emplace_back(argv[i]);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[1]);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, 1,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK));
  g_signal_connect(area, "drag-data-get", G_CALLBACK(onDataGet), nullptr);
  g_signal_connect(area, "drag-end", G_CALLBACK(onEnd), nullptr);
  g_signal_connect(area, "drag-failed", G_CALLBACK(onFailed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
