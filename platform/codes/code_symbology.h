#pragma once
// The kinds of code the camera scanner can be asked to read: the platform's thirteen
// machine-readable code types that the scanner sheets accept.

#include <optional>
#include <string>
#include <vector>

namespace platform::codes {

enum class CodeSymbology {
  aztec,
  code128,
  code39,
  code39Mod43,
  code93,
  ean8,
  ean13,
  interleaved2of5,
  itf14,
  pdf417,
  upce,
  qr,
  dataMatrix,
};

std::string toString(CodeSymbology symbology);  // "qr", "ean13", ...
std::optional<CodeSymbology> symbologyFromString(const std::string& text);
const std::vector<CodeSymbology>& allSymbologies();

}  // namespace platform::codes
