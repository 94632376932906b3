#pragma once
// An 8-bit grey image (0 black ... 255 white, row by row): what the QR generator draws and the
// code reader reads, with PNG output for sharing and input from uploaded image files.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/data.h"

namespace platform::codes {

struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const GrayImage&) const = default;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// PNG bytes of the image; empty when the image is empty or encoding fails.
foundation::Data encodePNG(const GrayImage& image);
// Any common image file (PNG, JPEG, GIF, BMP) turned grey; none when it cannot be read.
std::optional<GrayImage> decodeImage(const foundation::Data& bytes);

}  // namespace platform::codes
