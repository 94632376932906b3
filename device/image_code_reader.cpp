/*
 * Checks an uploaded image's size and dimensions, works out which code types the settings accept,
 * and hands the file to a contained decoder. Each failure comes back as a message beside an empty
 * text, not as an exception thrown here.
 */
#include "device/image_code_reader.h"

#include <stb_image.h>

#include "platform/codes/contained_code_reader.h"
#include "platform/foundation/json_coding.h"

namespace murvi::device {

namespace codes = platform::codes;

ImageCodeRead ImageCodeReader::read(const platform::foundation::Data& file,
                                    const platform::foundation::Json& scannerSettings) {
  if (file.empty()) return {std::nullopt, "", "The image is empty."};
  if (file.size() > kMaxFileBytes) {
    return {std::nullopt, "",
            "The image is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB."};
  }
  int width = 0, height = 0, channels = 0;
  // This reads only the image's header, so the pixel count is checked before anything is decoded.
  if (!stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
                             &channels)) {
    return {std::nullopt, "", "Not an image this camera reads (PNG, JPEG, GIF or BMP)."};
  }
  // Widened before multiplying: 50000 by 50000 is 2.5 billion, more than a 32-bit int holds.
  if (static_cast<long long>(width) * height > kMaxPixels) {
    return {std::nullopt, "", "The image has too many pixels."};
  }
  std::vector<codes::CodeSymbology> accepted;
  auto types = scannerSettings.find("codeTypes");
  if (types != scannerSettings.end() && types->is_array()) {
    for (const auto& t : *types) {
      if (!t.is_string()) continue;
      if (auto s = codes::symbologyFromString(t.get<std::string>())) accepted.push_back(*s);
    }
  }
  // A missing or empty list accepts every symbology, and so does one whose entries are all skipped
  // above as non-strings or unknown names.
  if (accepted.empty()) accepted = codes::allSymbologies();
  // The decoders are third-party code fed with bytes from outside: they run contained, and a
  // fault in them fails this upload, not the phone.
  auto read = codes::readCodeContained(file, accepted);
  using Outcome = codes::ContainedCodeRead::Outcome;
  switch (read.outcome) {
    case Outcome::found:
      // The code is dereferenced only for this outcome.
      return {read.code->text, codes::toString(read.code->symbology), ""};
    case Outcome::noCode:
      return {std::nullopt, "", "The camera finds no code it reads in the image."};
    case Outcome::notAnImage:
      return {std::nullopt, "", "Not an image this camera reads (PNG, JPEG, GIF or BMP)."};
    case Outcome::failed:
      break;
  }
  return {std::nullopt, "", "The camera could not read the image."};
}

}  // namespace murvi::device
