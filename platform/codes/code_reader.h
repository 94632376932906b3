#pragma once
// Finds and decodes a code in a still image, the way the camera reads what it sees: only the
// accepted kinds count, and the code comes with its text, kind and corners. One code is read,
// as the scanner uses one: the library's reading of several at once is where a crafted image
// could stop the program on an assertion. An image from outside is read through
// readCodeContained (contained_code_reader.h), never with this directly.

#include <optional>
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

std::optional<DecodedCode> readCode(const GrayImage& image,
                                    const std::vector<CodeSymbology>& accepted = allSymbologies());

}  // namespace platform::codes
