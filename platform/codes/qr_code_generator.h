#pragma once
// QR codes drawn for display and sharing: the exact bytes of a text in byte mode, at an error
// correction level, each module drawn as scale × scale black pixels on white, with a white
// quiet zone of four modules around the symbol so that cameras find its edges.

#include <optional>
#include <string_view>

#include "platform/codes/gray_image.h"

namespace platform::codes {

enum class QRErrorCorrection { L, M, Q, H };

struct QRCodeImage {
  GrayImage image;
  int modules = 0;  // the symbol's width in modules, quiet zone excluded
  int scale = 1;
  static constexpr int kQuietZoneModules = 4;
};

// None for an empty or too long text, or a scale below one.
std::optional<QRCodeImage> generateQRCode(std::string_view message, QRErrorCorrection level,
                                          int scale);

}  // namespace platform::codes
