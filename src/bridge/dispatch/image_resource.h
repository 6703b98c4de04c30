#pragma once
// An image a page created (or the default icon it asked for), held in the
// web view's resource table.

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dispatch/resource_table.h"
#include "shell/types.h"

namespace vorn::bridge {

class ImageResource : public Resource {
 public:
  explicit ImageResource(shell::RgbaImage image) : image_(std::move(image)) {}
  const shell::RgbaImage& image() const { return image_; }

 private:
  shell::RgbaImage image_;
};

// Checks that the pixels fill exactly width x height RGBA pixels: an image
// whose buffer is shorter than its size says would be read past its end.
std::expected<shell::RgbaImage, std::string> makeRgbaImage(std::vector<std::uint8_t> rgba,
                                                           std::uint32_t width,
                                                           std::uint32_t height);

}  // namespace vorn::bridge
