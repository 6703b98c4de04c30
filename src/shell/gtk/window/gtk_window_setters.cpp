// What pages may set on a window. Where X11 has no counterpart (effects,
// shadows, content protection, title-bar styles, badge labels) the request is
// remembered and nothing else happens; the README's platform notes list
// these.

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "shell/gtk/dark_preference.h"
#include "shell/gtk/desktop/launcher_entry.h"
#include "shell/gtk/gdk_support.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/gtk/rgba_pixbuf.h"
#include "shell/gtk/window/gtk_window.h"
#include "shell/gtk/window/window_controls.h"
#include "shell/gtk/window/window_geometry.h"
#include "shell/ui_thread.h"

namespace vorn::shell::gtk {

void GtkShellWindow::setTitle(const std::string& title) {
  assertUiThread();
  gtk_window_set_title(gtkWindow(), title.c_str());
}

// The size is for the content area and at least 1 by 1, because GTK refuses to resize a window to
// zero or less.
void GtkShellWindow::setInnerSize(LogicalSize size) {
  assertUiThread();
  const int width = std::max(1, pixels(size.width));
  const int height = std::max(1, pixels(size.height));
  // A window that can't be resized takes its size from its size request, not from
  // gtk_window_resize(). The request counts the whole surface: 800 by 600 with decorations of 52
  // by 90 asks for 852 by 690.
  if (!gtk_window_get_resizable(gtkWindow())) {
    const GtkRequisition extra = decorationSize(gtkWindow());
    gtk_widget_set_size_request(window_.get(), width + extra.width, height + extra.height);
  }
  gtk_window_resize(gtkWindow(), width, height);
}

void GtkShellWindow::setSizeConstraints(const SizeConstraints& limits) {
  assertUiThread();
  // Stored first, because applySizeConstraints() reads the limits from there, now and whenever the
  // decorations change.
  controls().constraints = limits;
  applySizeConstraints();
}

void GtkShellWindow::applySizeConstraints() {
  Controls& c = controls();
  const SizeConstraints& limits = c.constraints;
  // The limits are for the content area; GTK's hints count decorations.
  const GtkRequisition extra = decorationSize(gtkWindow());
  // Remembered so that onAllocatedForLimits() can tell when these hints are out of date.
  c.hintedDecorations = extra;
  GdkGeometry geometry{};
  int mask = 0;
  // One hint covers both directions, so a side without a limit gets 0 plus the decorations, which
  // restricts nothing. A minimum width of 400 with decorations 52 wide becomes 452.
  if (limits.minWidth || limits.minHeight) {
    geometry.min_width = pixels(limits.minWidth.value_or(0)) + extra.width;
    geometry.min_height = pixels(limits.minHeight.value_or(0)) + extra.height;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (limits.maxWidth || limits.maxHeight) {
    // A missing maximum needs a very large value here: 0 would be taken as a limit.
    geometry.max_width = limits.maxWidth ? pixels(*limits.maxWidth) + extra.width : G_MAXINT16;
    geometry.max_height = limits.maxHeight ? pixels(*limits.maxHeight) + extra.height : G_MAXINT16;
    mask |= GDK_HINT_MAX_SIZE;
  }
  // Called with an empty mask too, which clears hints set earlier when all limits are taken away.
  gtk_window_set_geometry_hints(gtkWindow(), nullptr, &geometry, static_cast<GdkWindowHints>(mask));
}

void GtkShellWindow::onAllocatedForLimits(GtkWidget*, GdkRectangle*) {
  // Decorations change with the window's state (no shadow when maximised,
  // no title bar in full screen): the hints follow.
  const Controls& c = controls();
  const SizeConstraints& limits = c.constraints;
  if (!limits.minWidth && !limits.minHeight && !limits.maxWidth && !limits.maxHeight) return;
  const GtkRequisition now = decorationSize(gtkWindow());
  const GtkRequisition& hinted = c.hintedDecorations;
  // Limits set before the window was shown counted no decorations and are corrected here.
  // Comparing first keeps an allocation caused by new hints from setting the same hints again.
  if (now.width != hinted.width || now.height != hinted.height) applySizeConstraints();
}

void GtkShellWindow::setPosition(LogicalPosition position) {
  assertUiThread();
  gtk_window_move(gtkWindow(), pixels(position.x), pixels(position.y));
}

void GtkShellWindow::setCursorPosition(LogicalPosition position) {
  assertUiThread();
  GdkDevice* pointer = pointerOf(gtk_widget_get_display(window_.get()));
  if (!pointer) return;
  // The position is inside the window's content area.
  const LogicalRect inner = innerBounds();
  // Warping takes desktop coordinates: with the content area at (100, 80), a position of (10, 5)
  // goes to (110, 85).
  gdk_device_warp(pointer, gtk_widget_get_screen(window_.get()),
                  pixels(inner.position.x + position.x), pixels(inner.position.y + position.y));
}

void GtkShellWindow::setIcon(const RgbaImage& icon) {
  assertUiThread();
  // If no pixbuf can be made from the image, the window keeps the icon it had.
  if (auto pixbuf = pixbufFromRgba(icon)) gtk_window_set_icon(gtkWindow(), pixbuf.get());
}

void GtkShellWindow::setEffects(const std::optional<WindowEffects>& effects) {
  assertUiThread();
  controls().effects = effects;
}

void GtkShellWindow::setProgressBar(const ProgressBarState& progress) {
  assertUiThread();
  // One entry serves the whole application, so the last window to set its progress decides what
  // the launcher shows.
  LauncherEntry& entry = LauncherEntry::instance();
  const ProgressStatus status = progress.status.value_or(ProgressStatus::Normal);
  if (status == ProgressStatus::None) {
    entry.progress.reset();
  } else if (progress.progress) {
    // Percent becomes a fraction, capped at full: 45 gives 0.45 and 250 gives 1.0.
    entry.progress = std::min<std::uint64_t>(*progress.progress, 100) / 100.0;
  } else if (!entry.progress) {
    // A status without a number keeps the progress already shown; only when there is none does the
    // bar start empty.
    entry.progress = 0.0;
  }
  // Set on each call, so any status other than Error takes the urgent mark away again.
  entry.urgent = status == ProgressStatus::Error;
  entry.publish();
}

void GtkShellWindow::setCursorIcon(CursorIcon icon) {
  assertUiThread();
  controls().cursor = icon;
  applyCursor();
}

void GtkShellWindow::setTheme(std::optional<Theme> theme) {
  assertUiThread();
  controls().theme = theme;
  // GTK 3 has no dark variant per window: the preference is the
  // application's.
  applyDarkPreference(theme);
  // Comes last, once the new theme is stored and applied, so that the comparison sees the result.
  nativeEvents_->themeMayHaveChanged();
}

void GtkShellWindow::setTitleBarStyle(TitleBarStyle style) {
  assertUiThread();
  controls().titleBarStyle = style;
}

void GtkShellWindow::setBackgroundColor(std::optional<Color> color) {
  assertUiThread();
  Controls& c = controls();
  GtkStyleContext* style = gtk_widget_get_style_context(window_.get());
  // The former provider has to go first: providers would otherwise pile up on the style context,
  // and an empty colour could not bring back the theme's background.
  if (c.background) {
    gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(c.background.get()));
    c.background.reset();
  }
  if (!color) return;
  const std::string css = "window { background-color: rgba(" + std::to_string(color->red) + "," +
                          std::to_string(color->green) + "," + std::to_string(color->blue) + "," +
                          std::to_string(color->alpha / 255.0) + "); }";
  c.background = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(c.background.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(c.background.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkShellWindow::setBadgeCount(std::optional<std::int64_t> count) {
  assertUiThread();
  LauncherEntry& entry = LauncherEntry::instance();
  // Shared by all windows, like the progress; an empty count is passed on as it is.
  entry.count = count;
  entry.publish();
}

void GtkShellWindow::setBadgeLabel(std::optional<std::string> label) {
  assertUiThread();
  controls().badgeLabel = std::move(label);
}

void GtkShellWindow::requestUserAttention(std::optional<UserAttention> attention) {
  assertUiThread();
  // Either kind of attention sets the same hint, and an empty value clears it.
  gtk_window_set_urgency_hint(gtkWindow(), attention.has_value());
}

void GtkShellWindow::setParent(Window* parent) {
  assertUiThread();
  // A null parent stays null through the cast and detaches the window from its former parent.
  auto* gtkParent = static_cast<GtkShellWindow*>(parent);
  gtk_window_set_transient_for(gtkWindow(), gtkParent ? gtkParent->gtkWindow() : nullptr);
}

}  // namespace vorn::shell::gtk
