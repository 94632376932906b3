/*
 * Encodes a text with libqrencode and paints the symbol into an image that starts all white, so
 * only the dark modules have to be drawn.
 */
#include "platform/codes/qr_code_generator.h"

#include <qrencode.h>

#include <algorithm>

namespace platform::codes {

std::optional<QRCodeImage> generateQRCode(std::string_view message, QRErrorCorrection level,
                                          int scale) {
  if (message.empty() || scale < 1) return std::nullopt;
  QRecLevel ec = QR_ECLEVEL_M;
  switch (level) {
    case QRErrorCorrection::L:
      ec = QR_ECLEVEL_L;
      break;
    case QRErrorCorrection::M:
      ec = QR_ECLEVEL_M;
      break;
    case QRErrorCorrection::Q:
      ec = QR_ECLEVEL_Q;
      break;
    case QRErrorCorrection::H:
      ec = QR_ECLEVEL_H;
      break;
  }
  // Byte mode keeps the text's UTF-8 bytes exactly as given.
  QRcode* code = QRcode_encodeData(static_cast<int>(message.size()),
                                   reinterpret_cast<const unsigned char*>(message.data()), 0, ec);
  // The version 0 passed above lets the library choose the smallest symbol that fits; null means
  // that encoding failed.
  if (!code) return std::nullopt;
  QRCodeImage result;
  result.modules = code->width;
  result.scale = scale;
  // The quiet zone counts on both sides: 21 modules at scale 10 give (21 + 8) × 10 = 290 pixels.
  int side = (code->width + 2 * QRCodeImage::kQuietZoneModules) * scale;
  result.image =
      GrayImage{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side, 255)};
  for (int my = 0; my < code->width; ++my) {
    for (int mx = 0; mx < code->width; ++mx) {
      // Only the lowest bit of a module's byte is its colour; the other bits describe its role and
      // must be masked off.
      if (!(code->data[my * code->width + mx] & 1)) continue;
      // At scale 10, module 0 starts at pixel 40.
      int x0 = (mx + QRCodeImage::kQuietZoneModules) * scale;
      int y0 = (my + QRCodeImage::kQuietZoneModules) * scale;
      for (int y = y0; y < y0 + scale; ++y) {
        std::fill_n(result.image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * side + x0, scale,
                    0);
      }
    }
  }
  QRcode_free(code);
  return result;
}

}  // namespace platform::codes
