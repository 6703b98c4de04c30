#pragma once
// Window icons: the shell's RGBA pixels as a GdkPixbuf.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/gtk/glib_ptr.h"
#include "shell/types.h"

namespace vorn::shell::gtk {

// A new pixbuf owning a copy of the pixels, or nullptr when the image is
// empty or its pixel count does not match its size.
GObjectPtr<GdkPixbuf> pixbufFromRgba(const RgbaImage& image);

}  // namespace vorn::shell::gtk
