#include "shell/gtk/window/gtk_file_drop.h"

#include <string_view>

#include "shell/file_uri_list.h"
#include "shell/gtk/main_context_task.h"

namespace vorn::shell::gtk {
namespace {

constexpr const char* kUriList = "text/uri-list";

bool offersUriList(GdkDragContext* context) {
  const GdkAtom uriList = gdk_atom_intern_static_string(kUriList);
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uriList) return true;
  }
  return false;
}

// Copying is what taking files in means; a source that offers only other
// actions gets the one it suggests.
GdkDragAction acceptedAction(GdkDragContext* context) {
  if (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) return GDK_ACTION_COPY;
  return gdk_drag_context_get_suggested_action(context);
}

std::string_view listText(GtkSelectionData* data) {
  const gint length = gtk_selection_data_get_length(data);
  const guchar* bytes = gtk_selection_data_get_data(data);
  if (length <= 0 || !bytes) return {};
  return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

}  // namespace

FileDropTarget::FileDropTarget(GtkWidget* view, WindowEvents& events,
                               std::function<std::string()> windowLabel)
    : view_(view), events_(events), windowLabel_(std::move(windowLabel)) {
  // Connected ahead of the web view's own handlers, which run last.
  connectSignal<&FileDropTarget::onMotion>(view_, "drag-motion", this);
  connectSignal<&FileDropTarget::onDataReceived>(view_, "drag-data-received", this);
  connectSignal<&FileDropTarget::onLeave>(view_, "drag-leave", this);
  connectSignal<&FileDropTarget::onDrop>(view_, "drag-drop", this);
}

FileDropTarget::~FileDropTarget() {
  g_signal_handlers_disconnect_by_data(view_, this);
}

void FileDropTarget::begin(GdkDragContext* context, guint time) {
  context_ = retain(context);
  ++drag_;
  files_.reset();
  owner_ = Owner::WebView;
  if (!offersUriList(context)) return;
  owner_ = Owner::Undecided;
  awaitingList_ = retain(context);
  gtk_drag_get_data(view_, context, gdk_atom_intern_static_string(kUriList), time);
}

gboolean FileDropTarget::onMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time) {
  if (context != context_.get()) begin(context, time);
  lastX_ = x;
  lastY_ = y;
  switch (owner_) {
    case Owner::WebView:
      return FALSE;
    case Owner::Undecided:
      // Not accepted until the list shows what is dragged.
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
      return TRUE;
    case Owner::Shell:
      raise(files_->over(inWindow(x, y)));
      accept(time);
      return TRUE;
  }
  return FALSE;
}

void FileDropTarget::onDataReceived(GtkWidget*, GdkDragContext* context, gint, gint,
                                    GtkSelectionData* data, guint, guint time) {
  if (context != awaitingList_.get() ||
      gtk_selection_data_get_target(data) != gdk_atom_intern_static_string(kUriList)) {
    return;
  }
  // The answer to our own request: the web view never asked for it.
  g_signal_stop_emission_by_name(view_, "drag-data-received");
  awaitingList_.reset();
  if (context != context_.get() || owner_ != Owner::Undecided) return;  // the drag is over
  auto paths = localPathsFromUriList(listText(data));
  if (paths.empty()) {
    handOver(time);
    return;
  }
  owner_ = Owner::Shell;
  files_.emplace(windowLabel_(), std::move(paths));
  raise(files_->enter(inWindow(lastX_, lastY_)));
  accept(time);
}

// Links and web addresses are the page's: the web view gets the drag from its
// last move on, as if it had just come in.
void FileDropTarget::handOver(guint time) {
  owner_ = Owner::WebView;
  gboolean handled = FALSE;
  g_signal_emit_by_name(view_, "drag-motion", context_.get(), lastX_, lastY_, time, &handled);
}

void FileDropTarget::accept(guint time) {
  gdk_drag_status(context_.get(), acceptedAction(context_.get()), time);
}

void FileDropTarget::onLeave(GtkWidget*, GdkDragContext* context, guint) {
  if (context != context_.get() || owner_ == Owner::WebView) return;
  g_signal_stop_emission_by_name(view_, "drag-leave");
  // GTK also sends a leave just before a drop: wait for the drop that may
  // follow at once before calling it a leave.
  postToMainContext([this, alive = liveness_.watch(), left = drag_] {
    if (!alive.alive() || left != drag_ || !context_) return;
    if (files_) raise(files_->leave());
    context_.reset();
  });
}

gboolean FileDropTarget::onDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time) {
  if (context != context_.get() || owner_ == Owner::WebView) return FALSE;
  const bool taken = owner_ == Owner::Shell;
  if (taken) raise(files_->drop(inWindow(x, y)));
  // Dropped before the list came: nothing is known to take.
  gtk_drag_finish(context, taken, FALSE, time);
  context_.reset();
  return TRUE;
}

PhysicalPosition FileDropTarget::inWindow(gint x, gint y) const {
  GtkWidget* toplevel = gtk_widget_get_toplevel(view_);
  gint wx = x;
  gint wy = y;
  if (toplevel && toplevel != view_)
    gtk_widget_translate_coordinates(view_, toplevel, x, y, &wx, &wy);
  const int scale = gtk_widget_get_scale_factor(view_);
  return PhysicalPosition{wx * scale, wy * scale};
}

void FileDropTarget::raise(std::optional<DragDrop> event) {
  if (event) events_.raise(std::move(*event));
}

}  // namespace vorn::shell::gtk
