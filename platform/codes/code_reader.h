#pragma once
// Finds and decodes the codes in a still image, the way the camera reads what it sees: only the
// accepted kinds count, and each code comes with its text, kind and corners.

#include <string>
#include <vector>

#include "platform/codes/code_symbology.h"
#include "platform/codes/gray_image.h"

namespace platform::codes {

struct CodePoint {
  double x = 0;
  double y = 0;
  bool operator==(const CodePoint&) const = default;
};

struct DecodedCode {
  std::string text;
  CodeSymbology symbology = CodeSymbology::qr;
  std::vector<CodePoint> corners;  // clockwise from the top left, in image pixels
  bool operator==(const DecodedCode&) const = default;
};

std::vector<DecodedCode> readCodes(const GrayImage& image,
                                   const std::vector<CodeSymbology>& accepted = allSymbologies());

}  // namespace platform::codes
