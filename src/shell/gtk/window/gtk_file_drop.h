#pragma once
// Files dragged onto a web view from another program. The shell takes such
// drags itself and reports them as DragDrop events (enter, over, drop,
// leave); the page never sees them, so a dropped file cannot navigate it
// away. Every other drag (text, links, web addresses) goes to the web view
// as before. Which kind a drag is shows only in its data, so the first move
// of a drag that offers a URI list waits for that list.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/file_drag.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/liveness.h"
#include "shell/platform.h"

namespace vorn::shell::gtk {

class FileDropTarget {
 public:
  // `windowLabel` names the window the web view is in at the time.
  FileDropTarget(GtkWidget* view, WindowEvents& events, std::function<std::string()> windowLabel);
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  enum class Owner { Undecided, Shell, WebView };

  gboolean onMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time);
  void onDataReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                      guint info, guint time);
  void onLeave(GtkWidget*, GdkDragContext* context, guint time);
  gboolean onDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time);

  void begin(GdkDragContext* context, guint time);
  void handOver(guint time);
  void accept(guint time);
  PhysicalPosition inWindow(gint x, gint y) const;
  void raise(std::optional<DragDrop> event);

  GtkWidget* view_;
  WindowEvents& events_;
  std::function<std::string()> windowLabel_;
  // The drag now over the web view, held so its address is not reused by
  // the next one while it is compared.
  GObjectPtr<GdkDragContext> context_;
  unsigned drag_ = 0;  // counts drags, so a late task knows whether its drag is still on
  Owner owner_ = Owner::WebView;
  // The drag whose list the shell asked for and has not had yet.
  GObjectPtr<GdkDragContext> awaitingList_;
  gint lastX_ = 0;
  gint lastY_ = 0;
  std::optional<FileDrag> files_;
  Liveness liveness_;
};

}  // namespace vorn::shell::gtk
