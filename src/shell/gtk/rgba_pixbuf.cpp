/*
 * Turns tightly packed RGBA pixels into a GdkPixbuf, after checking the buffer length against the
 * dimensions.
 */
#include "shell/gtk/rgba_pixbuf.h"

namespace vorn::shell::gtk {

GObjectPtr<GdkPixbuf> pixbufFromRgba(const RgbaImage& image) {
  // Four bytes per pixel without row padding: a 2 by 3 image has 8-byte rows and needs 24 bytes.
  const std::size_t rowBytes = std::size_t{image.width} * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() != rowBytes * image.height) {
    return nullptr;
  }
  GBytesPtr bytes(g_bytes_new(image.rgba.data(), image.rgba.size()));
  return adopt(gdk_pixbuf_new_from_bytes(
      bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
      static_cast<int>(image.height), static_cast<int>(rowBytes)));
}

}  // namespace vorn::shell::gtk
