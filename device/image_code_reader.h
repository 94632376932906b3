#pragma once
// The camera panel's uploads: the first code in an image file that the presented scanner
// accepts, read as the camera would read it. Uploads are bounded before they are decoded: a
// small file may claim a huge picture.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/data.h"
#include "platform/foundation/json_fwd.h"

namespace murvi::device {

struct ImageCodeRead {
  std::optional<std::string> text;
  std::string symbology;  // "qr", "ean13", ... when a code was read
  std::string error;      // for people, when none was
};

class ImageCodeReader {
 public:
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
  static constexpr long long kMaxPixels = 24'000'000;

  // `scannerSettings` is the scanner's "settings" as the app presented it; its "codeTypes"
  // limit what is read (every kind when it names none this device knows).
  static ImageCodeRead read(const platform::foundation::Data& file,
                            const platform::foundation::Json& scannerSettings);
};

}  // namespace murvi::device
