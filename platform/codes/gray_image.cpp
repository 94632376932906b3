/*
 * Converts between grey pixels and image files in memory: libpng writes, stb_image reads. Failures
 * come back as empty data or none, not as exceptions of its own.
 */
#include "platform/codes/gray_image.h"

#include <png.h>
#include <stb_image.h>

#include <cstdlib>

namespace platform::codes {
namespace {

// libpng calls this with each piece of output; the io pointer is the Data that encodePNG
// registered.
void appendToData(png_structp png, png_bytep bytes, png_size_t length) {
  auto* out = static_cast<foundation::Data*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + length);
}

// Given explicitly because libpng's default flush would treat the io pointer as a FILE.
void flushNothing(png_structp) {}

}  // namespace

foundation::Data encodePNG(const GrayImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  foundation::Data out;
  // libpng reports an error by jumping back to this point, so a failure in any call below frees
  // both structs here and drops the partial output.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, appendToData, flushNothing);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(image.pixels.data() +
                                             static_cast<std::size_t>(y) * image.width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::optional<GrayImage> decodeImage(const foundation::Data& bytes) {
  // stb_image takes the length as an int.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  // The final 1 asks for one grey channel whatever the file holds, so the result is width × height
  // bytes; channels receives the file's own count.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &width, &height, &channels, 1);
  if (!pixels) return std::nullopt;
  GrayImage image{
      width, height,
      std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(width) * height)};
  stbi_image_free(pixels);
  return image;
}

}  // namespace platform::codes
