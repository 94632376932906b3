/*
 * Decodes one code from a grey image with ZXing. The accepted kinds are first turned into the
 * library's format set, which narrows the search. The library's result is then mapped back to a
 * kind and checked against the accepted list again, because one library format can stand for more
 * than one kind. No state is kept between calls.
 */
#include "platform/codes/code_reader.h"

// Has to come before the ZXing header: it selects the text() that returns a UTF-8 std::string,
// which readCode stores as it is.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace platform::codes {
namespace {

bool accepts(const std::vector<CodeSymbology>& accepted, CodeSymbology s) {
  return std::find(accepted.begin(), accepted.end(), s) != accepted.end();
}

// The union of the library formats for the accepted kinds; kinds that share a format add it once.
// An empty list gives an empty set, which readCode has to stop on.
ZXing::BarcodeFormats formatsFor(const std::vector<CodeSymbology>& accepted) {
  ZXing::BarcodeFormats formats;
  for (auto s : accepted) {
    switch (s) {
      case CodeSymbology::aztec:
        formats |= ZXing::BarcodeFormat::Aztec;
        break;
      case CodeSymbology::code128:
        formats |= ZXing::BarcodeFormat::Code128;
        break;
      // Both kinds ask for the same library format; symbologyOf chooses between them afterwards.
      case CodeSymbology::code39:
      case CodeSymbology::code39Mod43:
        formats |= ZXing::BarcodeFormat::Code39;
        break;
      case CodeSymbology::code93:
        formats |= ZXing::BarcodeFormat::Code93;
        break;
      case CodeSymbology::ean8:
        formats |= ZXing::BarcodeFormat::EAN8;
        break;
      // The platform reports a UPC-A code as EAN-13 with a leading zero.
      case CodeSymbology::ean13:
        formats |= ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::UPCA;
        break;
      case CodeSymbology::interleaved2of5:
      case CodeSymbology::itf14:
        formats |= ZXing::BarcodeFormat::ITF;
        break;
      case CodeSymbology::pdf417:
        formats |= ZXing::BarcodeFormat::PDF417;
        break;
      case CodeSymbology::upce:
        formats |= ZXing::BarcodeFormat::UPCE;
        break;
      case CodeSymbology::qr:
        formats |= ZXing::BarcodeFormat::QRCode;
        break;
      case CodeSymbology::dataMatrix:
        formats |= ZXing::BarcodeFormat::DataMatrix;
        break;
    }
  }
  return formats;
}

// The kind the platform would report for a decoded code, or none when it is not accepted.
std::optional<CodeSymbology> symbologyOf(const ZXing::Result& result, std::string& text,
                                         const std::vector<CodeSymbology>& accepted) {
  // Kinds the format can stand for, in order of preference: the first accepted one is reported.
  std::vector<CodeSymbology> candidates;
  switch (result.format()) {
    case ZXing::BarcodeFormat::Aztec:
      candidates = {CodeSymbology::aztec};
      break;
    case ZXing::BarcodeFormat::Code128:
      candidates = {CodeSymbology::code128};
      break;
    case ZXing::BarcodeFormat::Code39:
      // With both kinds accepted the result is code39; code39Mod43 is reported only when code39 is
      // not accepted.
      candidates = {CodeSymbology::code39, CodeSymbology::code39Mod43};
      break;
    case ZXing::BarcodeFormat::Code93:
      candidates = {CodeSymbology::code93};
      break;
    case ZXing::BarcodeFormat::EAN8:
      candidates = {CodeSymbology::ean8};
      break;
    case ZXing::BarcodeFormat::EAN13:
      candidates = {CodeSymbology::ean13};
      break;
    case ZXing::BarcodeFormat::UPCA:
      // Changes the caller's text: the twelve digits 036000291452 become the thirteen digits
      // 0036000291452.
      text = "0" + text;
      candidates = {CodeSymbology::ean13};
      break;
    case ZXing::BarcodeFormat::ITF:
      // Fourteen characters are reported as itf14 if accepted, else as interleaved2of5. With
      // twelve characters and only itf14 accepted, the result is none.
      candidates = text.size() == 14
                       ? std::vector{CodeSymbology::itf14, CodeSymbology::interleaved2of5}
                       : std::vector{CodeSymbology::interleaved2of5};
      break;
    case ZXing::BarcodeFormat::PDF417:
      candidates = {CodeSymbology::pdf417};
      break;
    case ZXing::BarcodeFormat::UPCE:
      candidates = {CodeSymbology::upce};
      break;
    case ZXing::BarcodeFormat::QRCode:
      candidates = {CodeSymbology::qr};
      break;
    case ZXing::BarcodeFormat::DataMatrix:
      candidates = {CodeSymbology::dataMatrix};
      break;
    default:
      break;
  }
  for (auto s : candidates) {
    if (accepts(accepted, s)) return s;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DecodedCode> readCode(const GrayImage& image,
                                    const std::vector<CodeSymbology>& accepted) {
  // The view below gets a bare pointer and the dimensions, so the buffer must hold exactly width ×
  // height bytes. The cast makes the product a size_t, where an int could overflow.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return std::nullopt;
  }
  auto formats = formatsFor(accepted);
  // ZXing takes an empty format set to mean every format, so accepting nothing has to end here.
  if (formats.empty()) return std::nullopt;
  ZXing::DecodeHints hints;
  hints.setFormats(formats);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  auto result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  std::string text = result.text();
  // Runs before the DecodedCode is built, because it may put a zero in front of the text.
  auto symbology = symbologyOf(result, text, accepted);
  if (!symbology) return std::nullopt;
  DecodedCode code{text, *symbology, {}};
  const auto& position = result.position();
  for (int i = 0; i < 4; ++i) {
    code.corners.push_back(
        {static_cast<double>(position[i].x), static_cast<double>(position[i].y)});
  }
  return code;
}

}  // namespace platform::codes
